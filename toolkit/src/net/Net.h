#pragma once
// Networking: TCP sockets and the HTTP client.
