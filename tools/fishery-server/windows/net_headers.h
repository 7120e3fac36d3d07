// The sockets' address functions (inet_pton, inet_ntop) of this system.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
