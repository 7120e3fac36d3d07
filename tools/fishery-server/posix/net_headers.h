// The sockets' address functions (inet_pton, inet_ntop) of this system.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
