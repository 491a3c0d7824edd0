#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "support/TestData.h"

#ifdef __linux__
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#endif

namespace {

#ifdef __linux__

// What a call did when it ran in a child process whose controlling terminal is a
// pseudo-terminal that nobody types into.
struct OnATerminal {
  // What the child wrote to the terminal: a passphrase prompt, if it asked.
  std::string terminal;
  // The message of the error the call raised.
  std::string message;
  bool ended = false;
};

// Runs call in a child with a terminal of its own and waits up to a few seconds: a
// call that asks on the terminal for a passphrase shows its prompt there and then
// waits for an answer that never comes.
template <class Call>
OnATerminal RunOnATerminal(Call call) {
  int messagePipe[2];
  if (::pipe(messagePipe) != 0) return {};
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::close(messagePipe[0]);
    std::string message = "no error";
    try {
      call();
    } catch (const RuntimeException& e) {
      message = e.what();
    }
    [[maybe_unused]] const ssize_t written =
        ::write(messagePipe[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(messagePipe[1]);
  OnATerminal result;
  if (child < 0) {
    ::close(messagePipe[0]);
    result.terminal = std::string("forkpty failed: ") + std::strerror(errno);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      break;
    }
    // A prompt on the terminal is enough: the child would wait for ever.
    if (!result.terminal.empty() || std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      break;
    }
    pollfd watched{terminal, POLLIN, 0};
    if (::poll(&watched, 1, 50) > 0 && (watched.revents & POLLIN) != 0) {
      char buffer[256];
      const ssize_t got = ::read(terminal, buffer, sizeof buffer);
      if (got > 0) result.terminal.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(terminal);
  char buffer[512];
  for (ssize_t got; (got = ::read(messagePipe[0], buffer, sizeof buffer)) > 0;)
    result.message.append(buffer, static_cast<std::size_t>(got));
  ::close(messagePipe[0]);
  return result;
}

// A key pasted with its passphrase protection is refused with a message that says
// so, and nothing asks for the passphrase on the terminal the program was started
// from (which would freeze the window until someone typed there).
TEST(ProtectedKeys, AreRefusedWithoutAskingOnTheTerminal) {
  const std::string cipher(256, '\x01');
  const struct {
    const char* file;
    bool asPublicKey;
    const char* message;
  } cases[] = {
      {"rsa_protected/pkcs8_aes256.pem", false,
       "The private key is protected by a passphrase and cannot be used."},
      {"rsa_protected/traditional_aes256.pem", false,
       "The private key is protected by a passphrase and cannot be used."},
      {"rsa_protected/pkcs8_aes256.pem", true,
       "The public key is not a valid PEM public key (\"-----BEGIN PUBLIC KEY-----\")."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.asPublicKey ? " as the public key" : ""));
    const std::string key = TestData::ReadFile(c.file);
    const OnATerminal run = RunOnATerminal([&] {
      if (c.asPublicKey) {
        Crypto::RSAEncrypt("text", key);
      } else {
        Crypto::RSADecrypt(cipher, key);
      }
    });
    EXPECT_EQ(run.terminal, "") << "the call wrote to the terminal";
    EXPECT_TRUE(run.ended) << "the call did not end by itself";
    EXPECT_EQ(run.message, c.message);
  }
}

#endif

}  // namespace
