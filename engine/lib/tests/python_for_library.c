/* A Python interpreter built for the library's architecture over Debian's libpython of that
   architecture: the ctypes example has to run in a process that can load the i386 library. */
int Py_BytesMain(int argc, char** argv);

int main(int argc, char** argv) { return Py_BytesMain(argc, argv); }
