// Any bytes as QTX.MSG: the reader never fails hard, and how the file is cut into reads does
// not change what it gives.
#include <cstdint>
#include <cstdlib>

#include "alerts/msg/template_reader.h"

using namespace alerts::msg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  TemplateState whole, pieces;
  TemplateReader a(&whole);
  a.Feed(text, size);
  a.Finish();
  TemplateReader b(&pieces);
  size_t piece = size ? 1 + data[0] % 13 : 1;
  for (size_t at = 0; at < size; at += piece) b.Feed(text + at, piece < size - at ? piece : size - at);
  b.Finish();
  if (whole.error != pieces.error || whole.resultBits != pieces.resultBits || whole.switches != pieces.switches)
    abort();
  for (int i = 0; i < kTemplateStringCount; ++i) {
    if (whole.strings[i] != pieces.strings[i]) abort();
    if (whole.strings[i] && !(whole.resultBits & (i < kTitle ? kReadValue : kReadText))) abort();
  }
  return 0;
}
