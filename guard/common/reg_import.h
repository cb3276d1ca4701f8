#pragma once
// The settings file PELX95.REG: the REGEDIT4 subset the guard writes (keys, string values,
// DWORD values, default strings), its import into the registry and its string escaping.
namespace guard {

// 0 when the whole file was accepted, -1 otherwise; values set before a failure stay set.
int ImportRegFile(const char* path);
// In place: every backslash is dropped and the character after it taken as it stands.
void UnescapeRegString(char* text);
// In place: a backslash before every backslash and double quote; text must have room for
// twice its length.
void EscapeRegString(char* text);

}  // namespace guard
