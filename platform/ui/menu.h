#pragma once
// Menus (bars and pop-ups, check marks, greying) and accelerator tables. Items are addressed
// by command id (MF_BYCOMMAND, searched through pop-ups) or by position (MF_BYPOSITION).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::ui {

Menu CreateMenu();
Menu CreatePopupMenu();
bool DestroyMenu(Menu m);  // and its pop-ups
bool IsMenu(Menu m);
// idOrPopup is a command id, or with MF_POPUP a pop-up menu.
bool AppendMenu(Menu m, uint32_t flags, uintptr_t idOrPopup, std::string_view text);
bool InsertMenu(Menu m, uint32_t item, uint32_t flags, uintptr_t idOrPopup, std::string_view text);
bool ModifyMenu(Menu m, uint32_t item, uint32_t flags, uintptr_t idOrPopup, std::string_view text);
bool DeleteMenu(Menu m, uint32_t item, uint32_t flags);
// Previous MF_CHECKED / MF_GRAYED state, or 0xFFFFFFFF when there is no such item.
uint32_t CheckMenuItem(Menu m, uint32_t item, uint32_t flags);
uint32_t EnableMenuItem(Menu m, uint32_t item, uint32_t flags);
// MF_* flags of the item (a pop-up also has its item count in the high byte), 0xFFFFFFFF when
// missing.
uint32_t GetMenuState(Menu m, uint32_t item, uint32_t flags);
std::string GetMenuString(Menu m, uint32_t item, uint32_t flags);
int GetMenuItemCount(Menu m);
uint32_t GetMenuItemID(Menu m, int pos);  // 0xFFFFFFFF for a pop-up or a bad position
Menu GetSubMenu(Menu m, int pos);
// The pop-up that holds the command (searched through the tree), and the item's position.
Menu FindMenuItem(Menu m, uint32_t id, int* pos);
Menu LoadMenu(Module mod, int id);
bool SetMenu(Hwnd h, Menu m);
Menu GetMenu(Hwnd h);
void DrawMenuBar(Hwnd h);
// Shows a pop-up menu and returns the chosen command (with TPM_RETURNCMD) or posts it as
// WM_COMMAND to owner. The choice comes from automation (ChoosePopupCommand) when one was
// made; otherwise on screen the menu opens at the pointer and the caller's thread runs its
// messages until it closes, and headless it is dismissed (0).
uint32_t TrackPopupMenu(Menu m, uint32_t flags, int x, int y, Hwnd owner);
// Preselects the command that the next TrackPopupMenu of the process picks (tests).
void ChoosePopupCommand(uint32_t id);

// ---- accelerators ----
using Accel = uint32_t;
Accel CreateAcceleratorTable(const std::vector<Accelerator>& entries);
Accel LoadAccelerators(Module mod, int id);
bool DestroyAcceleratorTable(Accel a);
// A WM_KEYDOWN / WM_SYSKEYDOWN matching an entry becomes WM_COMMAND (high word 1) to h.
bool TranslateAccelerator(Hwnd h, Accel a, const Msg& m);
// Modifier keys held (VK_SHIFT, VK_CONTROL, VK_MENU): high bit set when down.
int16_t GetKeyState(int vk);
void SetKeyDown(int vk, bool down);  // backends and automation

}  // namespace plat::ui
