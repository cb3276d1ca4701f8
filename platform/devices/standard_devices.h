#pragma once
// The device classes that every process has (VWIN32). Registered on first use of the device
// table; simulated drivers of later layers register themselves.
namespace plat::devices {
void RegisterStandardDevices();
}
