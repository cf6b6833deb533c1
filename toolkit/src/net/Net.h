#pragma once
// Networking: TCP sockets and the HTTP client.
#include "net/HttpClient.h"
#include "net/Socket.h"
