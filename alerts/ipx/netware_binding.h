#pragma once
// The NetWare client entry points vipxlib uses, bound by library and ordinal.
#include "platform/net/netware/netware.h"

namespace alerts::ipx {

namespace nw = plat::net::netware;

struct NetWareBinding {
  nw::ClientInitFn clientInit;
  nw::GetLoggedInObjectFn getLoggedInObject;
  nw::GetPrimaryConnectionFn getPrimaryConnection;
  nw::GetConnectionInfoFn getConnectionInfo;
  nw::GetTransportAddressFn getTransportAddress;
  nw::OpenConnectionFn openConnection;
  nw::LocaleAvailableFn localeAvailable;
  nw::LocaleInitFn localeInit;
  nw::CreateContextFn createContext;
  nw::FreeContextFn freeContext;
  nw::GetContextFn getContext;
  nw::SetContextFn setContext;
  nw::ConvertNameFn convertName;
  nw::IpxOpenSocketFn openSocket;
  nw::IpxGetLocalAddressFn getLocalAddress;
  nw::IpxCloseSocketFn closeSocket;
  nw::IpxAllocSendRequestFn allocSendRequest;
  nw::IpxFreeSendRequestFn freeSendRequest;
  nw::IpxSubmitSendFn submitSend;
};

// Loads the client's five libraries and binds every entry; false (nothing kept) when one is missing.
bool BindNetWare(NetWareBinding* binding);
void ReleaseNetWare();

}  // namespace alerts::ipx
