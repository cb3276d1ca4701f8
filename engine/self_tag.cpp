#include "engine/self_tag.h"

#include <cstring>

namespace engine {

uint8_t g_selfTag[kSelfTagSize];

void WriteSelfTag() {
  memset(g_selfTag, 0, sizeof g_selfTag);
  // Byte by byte, so that the marker never lies in the program as one text.
  g_selfTag[0] = 'w';
  g_selfTag[1] = 'g';
  g_selfTag[2] = 'Q';
  g_selfTag[3] = 'T';
  g_selfTag[4] = 'X';
  g_selfTag[5] = 'g';
  g_selfTag[6] = 'w';
}

void ClearSelfTag() { memset(g_selfTag, 0, sizeof g_selfTag); }

}  // namespace engine
