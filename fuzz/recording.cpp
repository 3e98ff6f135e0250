// Recording files: any bytes are refused with a reason or decoded, never a crash, and a decoded
// recording encodes to bytes that decode to the same frames again. Inputs whose first byte is
// odd are sealed first (magic, length and checksum put around this build's name and the rest),
// so that the body's parser is reached and not only the checksum and the build check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && (data[0] & 1)) {
    std::vector<uint8_t> body = {4, 0, 0, 0, 'f', 'u', 'z', 'z'};
    body.insert(body.end(), data + 1, data + size);
    bytes = app::sealRecording(body);
  }
  app::Recording r;
  auto e = app::decodeRecording(bytes, "fuzz", r);
  if (e) {
    if (e->message.empty() || !r.frames.empty()) __builtin_trap();  // errors say why, keep nothing
    return 0;
  }
  app::Recording again;
  if (app::decodeRecording(app::encodeRecording(r), "fuzz", again)) __builtin_trap();
  if (again.frames.size() != r.frames.size() || again.finalHash != r.finalHash) __builtin_trap();
  return 0;
}
