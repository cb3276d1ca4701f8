// A program that sends one alert through qtxsnmp, as the monitor and the guard do:
//   ip_send_probe TEXT1 TEXT2 S1 S2 SPECIFIC   prints VTR_IpSend's result.
#include <cstdio>
#include <cstdlib>

#include "alerts/snmp/qtxsnmp.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  printf("%d\n", VTR_IpSend(argv[1], argv[2], atoi(argv[3]), atoi(argv[4]), atoi(argv[5])));
  return 0;
}
