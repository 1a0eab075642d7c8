#pragma once

#include <QString>

struct StackRequest;

#include <cstddef>
#include <cstdint>

// What every fuzz target needs: a core application, a quiet debug output (the readers'
// diagnostics would drown libFuzzer's own) and the input as a file, since the readers take
// paths.
namespace fuzzinput {

// Call once, from LLVMFuzzerInitialize.
void initialize();
// Writes one input to this process's input file (in /dev/shm when it can) and returns its path.
QString write(const uint8_t* data, size_t size);
// The same under a name of its own in that folder, for readers that read names too.
QString write(const uint8_t* data, size_t size, const QString& name);
// Reads a stack and checks the reader's promises: an answer or a message, and every pixel.
void readStack(const StackRequest& request);
// Ends the run with a libFuzzer crash report when a reader broke one of its promises.
[[noreturn]] void fail(const char* what, const QString& detail = QString());

} // namespace fuzzinput
