// The child speaks raw host sockets: this file cannot see the Winsock layer's names, and a
// forked child of a threaded process should do no more than plain system calls.
#include "service/tests/ForeignClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

ForeignResult ForeignUserRoundTrip(uint16_t port, uint32_t uid) {
  if (geteuid() != 0) return ForeignResult::kNotPossible;
  pid_t pid = fork();
  if (pid < 0) return ForeignResult::kNotPossible;
  if (pid == 0) {
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(3);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) _exit(0);
    // Header: magic, total 48, tag, kind 1, code 0, 16 zero bytes, one block {4, 0}.
    unsigned char req[48] = {0xE1, 0xA7, 0x20, 0x5C, 48, 0, 0, 0, 9, 0, 0, 0, 1};
    req[36] = 1;
    req[40] = 4;
    if (send(s, req, sizeof(req), MSG_NOSIGNAL) != (ssize_t)sizeof(req)) _exit(0);
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) _exit(0);
    unsigned char reply[64];
    _exit(recv(s, reply, sizeof(reply), 0) > 0 ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ForeignResult::kNotPossible;
  switch (WEXITSTATUS(status)) {
    case 0: return ForeignResult::kRefused;
    case 1: return ForeignResult::kAnswered;
    default: return ForeignResult::kNotPossible;
  }
}
