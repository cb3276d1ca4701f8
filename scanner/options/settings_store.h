#pragma once
// The scanner's settings: text values of HKEY_CURRENT_USER "SOFTWARE\ULBREK\QTX". Switches are
// stored as strings of '0'/'1', one character per option in a fixed position.
#include <cstddef>

#include "scanner/options/options.h"

namespace qtx {

inline constexpr const char* kSettingsKey = "SOFTWARE\\ULBREK\\QTX";

// The registry image of one option set.
struct OptionsRecord {
  char ScanOptNBool[50];  // ten switches, then "@" and the selected drives
  char RepOptNBool[20];
  char RepOptFName[260];
  char InfOptNBool[20];
  char InfOptMDir[260];
  char ScanOptABool[20];
  char UserDefTypes[100];
};

class SettingsStore {
 public:
  // The options in force (and the scheduler's next scan and style) from the plain values.
  int LoadOptions();
  // 0 when the key could not be opened for writing.
  int SaveOptions();
  // A saved style: the values under prefix ("S3"); the scheduler's texts as in LoadOptions.
  int LoadStyle(OptionFlags* flags, AdditionalOptions* additional, const char* prefix);
  int SaveStyle(const OptionFlags* flags, const AdditionalOptions* additional, const char* prefix);
  // Removes the option values of all twenty style numbers.
  int DeleteStyles();
  // 1 with the text (cut to capacity) when the value exists and is not empty; 0 with an empty
  // buffer when it is missing or empty; 0 with the buffer untouched when the key is unusable.
  int ReadSetting(const char* name, char* buffer, size_t capacity);
  int WriteSetting(const char* name, const char* text);
  // 1 always: also when the key or the value does not exist, or the key could not be opened.
  int DeleteSetting(const char* name);
  // The options of a new style.
  void SetOptionDefaults(OptionFlags* flags, AdditionalOptions* additional);

 private:
  OptionsRecord m_record;
};

// Where each switch lives: its value and position.
enum class SwitchValue { kScanOptNBool, kRepOptNBool, kInfOptNBool, kScanOptABool };
struct FlagPosition {
  int32_t OptionFlags::*field;
  SwitchValue value;
  int position;
};
struct AdditionalPosition {
  int32_t AdditionalOptions::*field;
  int position;
};
extern const FlagPosition kFlagPositions[22];
extern const AdditionalPosition kAdditionalPositions[6];

}  // namespace qtx
