/*
 * Maps an instruction's first byte to an operation, a selector within it and the attribute bits
 * that say how its operands are encoded. Where an entry has the group attribute, its selector
 * picks one of the group tables instead, and the ModRM reg field then picks the entry that names
 * the real operation. Group entries hold only what differs by reg, such as writing or an
 * immediate; size and ModRM use stand in the first entry alone, so a decoder needs the attributes
 * of both.
 */
#pragma once
// The decode tables: one entry per first byte with its operation and attributes, and the
// eight-entry group tables chosen by the ModRM reg field. Everything not entered is refused.
// They are compile-time constants so that each opcode's handler is built with its attributes.
#include <array>
#include <cstdint>

namespace engine {

enum : uint16_t {
  kAttrByte = 0x0001,
  kAttrFar = 0x0002,
  kAttrWord = 0x0004,
  kAttrSegReg = 0x0040,
  kAttrGroup = 0x0080,
  kAttrModRm = 0x0200,
  // The r/m operand is the destination; in ModRM forms without this bit the reg field names it.
  kAttrDestRm = 0x0400,
  kAttrImm = 0x0800,
  // Marks word operations whose immediate is a single byte: 6A, 83, C1, E5 and E7.
  kAttrShortImm = 0x1000,
  // Set where the r/m or direct memory operand is stored to. Pushes and string stores go without
  // it, so its absence does not mean that memory stays unchanged.
  kAttrWrites = 0x2000,
  kAttrDirect = 0x8000,
};

enum EmuOp : uint8_t {
  // Stands first, so a zero-initialised entry refuses too.
  kOpRefuse,
  kOpNop,          // no effect (also 64, 65, and the accepted FPU and 0F forms once checked)
  kOpAlu,          // sub: ADD OR ADC SBB AND SUB XOR CMP
  kOpAluAcc,       // AL/AX with an immediate; sub as kOpAlu
  kOpPushSeg,      // sub: segment
  kOpPopSeg,
  kOpOverride,     // sub: segment
  kOpNullPrefix,   // 64, 65
  kOpDaa, kOpDas, kOpAaa, kOpAas,
  kOpIncReg, kOpDecReg, kOpPushReg, kOpPopReg,  // sub: register
  kOpPusha, kOpPopa,
  kOpEngineCall,
  kOpPushImm,
  kOpJcc,          // sub: condition
  kOpTest, kOpXchg, kOpMov, kOpMovFromSeg, kOpMovToSeg, kOpLea, kOpPopRm,
  kOpXchgAx,       // sub: register
  kOpCbw, kOpCwd, kOpCallFar, kOpPushf, kOpPopf, kOpSahf, kOpLahf,
  kOpMovAccMem,    // sub: 0 load, 1 store
  kOpMovs, kOpCmps, kOpStos, kOpLods, kOpScas,
  kOpMovRegImm,    // sub: register
  kOpShift,        // sub: ROL ROR RCL RCR SHL SHR SAL SAR
  kOpRetNear, kOpRetFar, kOpLes, kOpLds,
  kOpInt3, kOpInt, kOpInto, kOpIret, kOpAam, kOpAad, kOpSalc, kOpXlat,
  kOpEscape,       // D9, DB: one accepted second byte
  kOpTwoByte,      // 0F: only 0F 20 C0
  kOpLoop,         // sub: 0 LOOPNE, 1 LOOPE, 2 LOOP
  kOpJcxz, kOpIn, kOpOut, kOpCallNear, kOpJmpNear, kOpJmpShort, kOpJmpFar,
  kOpRep,          // sub: 1 while equal (F3), 0 while not equal (F2)
  kOpCmc, kOpClc, kOpStc, kOpCli, kOpSti, kOpCld, kOpStd,
  kOpNot, kOpNeg, kOpMul, kOpImul, kOpDiv, kOpIdiv,
  kOpIncRm, kOpDecRm, kOpCallRm, kOpCallFarRm, kOpJmpRm, kOpJmpFarRm, kOpPushRm,
};

// The meaning of sub depends on op: a register, segment, condition or direction, or for kOpEscape
// the accepted second byte itself.
struct OpcodeEntry {
  uint8_t op;
  uint8_t sub;    // opcode entries with the group attribute: index of the group table
  uint16_t attr;
};

constexpr int kGroupTableCount = 16;

namespace opcode_tables {

// The order is the index into the group tables; a new group also needs kGroupTableCount raised and
// a row in BuildGroups.
enum Group : uint8_t { g80, g81, g83, g8F, gC0, gC1, gC6, gC7, gD0, gD1, gD2, gD3, gF6, gF7, gFE, gFF };
static_assert(gFF + 1 == kGroupTableCount);

constexpr uint16_t B = kAttrByte, W = kAttrWord, M = kAttrModRm, D = kAttrDestRm, I = kAttrImm,
                   S = kAttrShortImm, X = kAttrWrites, G = kAttrGroup, R = kAttrSegReg, F = kAttrFar,
                   A = kAttrDirect;

using Table = std::array<OpcodeEntry, 256>;
using Groups = std::array<std::array<OpcodeEntry, 8>, kGroupTableCount>;

// Takes the attributes before sub, the reverse of the order in the struct.
constexpr OpcodeEntry E(uint8_t op, uint16_t attr = 0, uint8_t sub = 0) { return {op, sub, attr}; }

// Starts with every byte refused, then enters the accepted ones. 62, 66, 67, 69, 6B to 6F, C8, C9,
// D8, DA and DC to DF stay refused.
constexpr Table BuildTable() {
  Table t{};
  for (auto& e : t) e = E(kOpRefuse);
  // Opcodes 00 to 3F repeat one pattern every eight bytes. 2B is 5 * 8 + 3: operation 5, SUB, in
  // the word form with a register destination.
  for (uint8_t k = 0; k < 8; ++k) {
    uint8_t base = static_cast<uint8_t>(k * 8);
    uint16_t writes = k == 7 ? 0 : X;  // CMP writes nothing
    t[base + 0] = E(kOpAlu, B | M | D | writes, k);
    t[base + 1] = E(kOpAlu, W | M | D | writes, k);
    t[base + 2] = E(kOpAlu, B | M, k);
    t[base + 3] = E(kOpAlu, W | M, k);
    t[base + 4] = E(kOpAluAcc, B | I, k);
    t[base + 5] = E(kOpAluAcc, W | I, k);
  }
  t[0x06] = E(kOpPushSeg, 0, 0);
  t[0x07] = E(kOpPopSeg, 0, 0);
  t[0x0E] = E(kOpPushSeg, 0, 1);
  // 0F would be POP CS by the pattern of its neighbours, but it leads the two-byte opcodes.
  t[0x0F] = E(kOpTwoByte);
  t[0x16] = E(kOpPushSeg, 0, 2);
  t[0x17] = E(kOpPopSeg, 0, 2);
  t[0x1E] = E(kOpPushSeg, 0, 3);
  t[0x1F] = E(kOpPopSeg, 0, 3);
  t[0x26] = E(kOpOverride, 0, 0);
  t[0x2E] = E(kOpOverride, 0, 1);
  t[0x36] = E(kOpOverride, 0, 2);
  t[0x3E] = E(kOpOverride, 0, 3);
  t[0x27] = E(kOpDaa);
  t[0x2F] = E(kOpDas);
  t[0x37] = E(kOpAaa);
  t[0x3F] = E(kOpAas);
  for (uint8_t r = 0; r < 8; ++r) {
    t[0x40 + r] = E(kOpIncReg, W, r);
    t[0x48 + r] = E(kOpDecReg, W, r);
    t[0x50 + r] = E(kOpPushReg, W, r);
    t[0x58 + r] = E(kOpPopReg, W, r);
    // 90 would exchange AX with itself, so it is entered as no operation.
    t[0x90 + r] = r ? E(kOpXchgAx, W, r) : E(kOpNop);
    t[0xB0 + r] = E(kOpMovRegImm, B | I, r);
    t[0xB8 + r] = E(kOpMovRegImm, W | I, r);
  }
  t[0x60] = E(kOpPusha);
  t[0x61] = E(kOpPopa);
  t[0x63] = E(kOpEngineCall, W | I);
  t[0x64] = E(kOpNullPrefix);
  t[0x65] = E(kOpNullPrefix);
  t[0x68] = E(kOpPushImm, W | I);
  t[0x6A] = E(kOpPushImm, W | I | S);
  for (uint8_t c = 0; c < 16; ++c) t[0x70 + c] = E(kOpJcc, B | I, c);
  // The write attribute is left to the group entries, because reg 7, CMP, only reads its operand.
  // 82 shares the table of 80.
  t[0x80] = E(kOpAlu, B | M | D | I | G, g80);
  t[0x81] = E(kOpAlu, W | M | D | I | G, g81);
  t[0x82] = E(kOpAlu, B | M | D | I | G, g80);
  t[0x83] = E(kOpAlu, W | M | D | I | S | G, g83);
  t[0x84] = E(kOpTest, B | M | D);
  t[0x85] = E(kOpTest, W | M | D);
  t[0x86] = E(kOpXchg, B | M | D | X);
  t[0x87] = E(kOpXchg, W | M | D | X);
  t[0x88] = E(kOpMov, B | M | D | X);
  t[0x89] = E(kOpMov, W | M | D | X);
  t[0x8A] = E(kOpMov, B | M);
  t[0x8B] = E(kOpMov, W | M);
  t[0x8C] = E(kOpMovFromSeg, W | M | D | X | R);
  t[0x8D] = E(kOpLea, W | M);
  t[0x8E] = E(kOpMovToSeg, W | M | R);
  t[0x8F] = E(kOpPopRm, W | M | D | G, g8F);
  t[0x98] = E(kOpCbw);
  t[0x99] = E(kOpCwd);
  t[0x9A] = E(kOpCallFar, F | I);
  t[0x9B] = E(kOpNop);
  t[0x9C] = E(kOpPushf);
  t[0x9D] = E(kOpPopf);
  t[0x9E] = E(kOpSahf);
  t[0x9F] = E(kOpLahf);
  // The register side is AL or AX and the address stands in the instruction, so no ModRM byte
  // follows.
  t[0xA0] = E(kOpMovAccMem, B | A, 0);
  t[0xA1] = E(kOpMovAccMem, W | A, 0);
  t[0xA2] = E(kOpMovAccMem, B | A | X, 1);
  t[0xA3] = E(kOpMovAccMem, W | A | X, 1);
  t[0xA4] = E(kOpMovs, B);
  t[0xA5] = E(kOpMovs, W);
  t[0xA6] = E(kOpCmps, B);
  t[0xA7] = E(kOpCmps, W);
  // Selector 8 lies past the eight arithmetic operations and means TEST, which shares the
  // accumulator form.
  t[0xA8] = E(kOpAluAcc, B | I, 8);  // TEST AL, imm
  t[0xA9] = E(kOpAluAcc, W | I, 8);
  t[0xAA] = E(kOpStos, B);
  t[0xAB] = E(kOpStos, W);
  t[0xAC] = E(kOpLods, B);
  t[0xAD] = E(kOpLods, W);
  t[0xAE] = E(kOpScas, B);
  t[0xAF] = E(kOpScas, W);
  t[0xC0] = E(kOpShift, B | M | D | I | G, gC0);
  t[0xC1] = E(kOpShift, W | M | D | I | S | G, gC1);
  t[0xC2] = E(kOpRetNear, W | I);
  t[0xC3] = E(kOpRetNear);
  t[0xC4] = E(kOpLes, W | M);
  t[0xC5] = E(kOpLds, W | M);
  t[0xC6] = E(kOpMov, B | M | D | G, gC6);
  t[0xC7] = E(kOpMov, W | M | D | G, gC7);
  t[0xCA] = E(kOpRetFar, W | I);
  t[0xCB] = E(kOpRetFar);
  t[0xCC] = E(kOpInt3);
  t[0xCD] = E(kOpInt, B | I);
  t[0xCE] = E(kOpInto);
  t[0xCF] = E(kOpIret);
  // D0 and D1 shift by one, D2 and D3 by CL. The attributes do not tell these apart; only the
  // opcode or the group index does.
  t[0xD0] = E(kOpShift, B | M | D | G, gD0);
  t[0xD1] = E(kOpShift, W | M | D | G, gD1);
  t[0xD2] = E(kOpShift, B | M | D | G, gD2);
  t[0xD3] = E(kOpShift, W | M | D | G, gD3);
  t[0xD4] = E(kOpAam, B | I);
  t[0xD5] = E(kOpAad, B | I);
  t[0xD6] = E(kOpSalc);
  t[0xD7] = E(kOpXlat);
  // The selector is the one second byte accepted: D9 E4 is FTST, DB E3 is FNINIT.
  t[0xD9] = E(kOpEscape, 0, 0xE4);
  t[0xDB] = E(kOpEscape, 0, 0xE3);
  t[0xE0] = E(kOpLoop, B | I, 0);
  t[0xE1] = E(kOpLoop, B | I, 1);
  t[0xE2] = E(kOpLoop, B | I, 2);
  t[0xE3] = E(kOpJcxz, B | I);
  t[0xE4] = E(kOpIn, B | I);
  t[0xE5] = E(kOpIn, W | I | S);
  t[0xE6] = E(kOpOut, B | I);
  t[0xE7] = E(kOpOut, W | I | S);
  t[0xE8] = E(kOpCallNear, W | I);
  t[0xE9] = E(kOpJmpNear, W | I);
  t[0xEA] = E(kOpJmpFar, F | I);
  t[0xEB] = E(kOpJmpShort, B | I);
  t[0xEC] = E(kOpIn, B);
  t[0xED] = E(kOpIn, W);
  t[0xEE] = E(kOpOut, B);
  t[0xEF] = E(kOpOut, W);
  t[0xF0] = E(kOpNop);
  t[0xF1] = E(kOpNop);
  t[0xF2] = E(kOpRep, 0, 0);
  t[0xF3] = E(kOpRep, 0, 1);
  // HLT has no effect here, so the run goes on with the next instruction.
  t[0xF4] = E(kOpNop);
  t[0xF5] = E(kOpCmc);
  // kOpTest only holds the place; the reg field decides between TEST, NOT, NEG, MUL and the rest.
  t[0xF6] = E(kOpTest, B | M | D | G, gF6);
  t[0xF7] = E(kOpTest, W | M | D | G, gF7);
  t[0xF8] = E(kOpClc);
  t[0xF9] = E(kOpStc);
  t[0xFA] = E(kOpCli);
  t[0xFB] = E(kOpSti);
  t[0xFC] = E(kOpCld);
  t[0xFD] = E(kOpStd);
  t[0xFE] = E(kOpIncRm, B | M | D | G, gFE);
  t[0xFF] = E(kOpIncRm, W | M | D | G, gFF);
  return t;
}

constexpr std::array<OpcodeEntry, 8> AluGroup() {
  std::array<OpcodeEntry, 8> g{};
  for (uint8_t k = 0; k < 8; ++k) g[k] = E(kOpAlu, k == 7 ? 0 : X, k);
  return g;
}

constexpr std::array<OpcodeEntry, 8> ShiftGroup(uint16_t extra) {
  std::array<OpcodeEntry, 8> g{};
  // Reg 6, the SAL alias of SHL, is accepted like the others.
  for (uint8_t k = 0; k < 8; ++k) g[k] = E(kOpShift, X | extra, k);
  return g;
}

constexpr std::array<OpcodeEntry, 8> OnlyFirst(OpcodeEntry first) {
  std::array<OpcodeEntry, 8> g{};
  for (auto& e : g) e = E(kOpRefuse);
  g[0] = first;
  return g;
}

constexpr std::array<OpcodeEntry, 8> UnaryGroup() {
  // Only TEST has an immediate, so the instruction's length is not known before the ModRM byte is
  // read. MUL to IDIV leave their results in registers and do not write the operand.
  return {E(kOpTest, I), E(kOpTest, I), E(kOpNot, X), E(kOpNeg, X),
          E(kOpMul),     E(kOpImul),    E(kOpDiv),    E(kOpIdiv)};
}

constexpr Groups BuildGroups() {
  Groups g{};
  g[g80] = AluGroup();
  g[g81] = AluGroup();
  g[g83] = AluGroup();
  g[g8F] = OnlyFirst(E(kOpPopRm, X));
  g[gC0] = ShiftGroup(0);
  g[gC1] = ShiftGroup(0);
  g[gC6] = OnlyFirst(E(kOpMov, X | I));
  g[gC7] = OnlyFirst(E(kOpMov, X | I));
  g[gD0] = ShiftGroup(0);
  g[gD1] = ShiftGroup(0);
  g[gD2] = ShiftGroup(0);
  g[gD3] = ShiftGroup(0);
  g[gF6] = UnaryGroup();
  g[gF7] = UnaryGroup();
  // The byte form has only INC and DEC; the calls, jumps and PUSH exist only under FF.
  std::array<OpcodeEntry, 8> fe{};
  for (auto& e : fe) e = E(kOpRefuse);
  fe[0] = E(kOpIncRm, X);
  fe[1] = E(kOpDecRm, X);
  g[gFE] = fe;
  // Calls, jumps and PUSH read their operand, so they carry no write attribute. Regs 3 and 5 add
  // the far attribute for a pointer with offset and segment.
  g[gFF] = {E(kOpIncRm, X),  E(kOpDecRm, X),    E(kOpCallRm), E(kOpCallFarRm, F),
            E(kOpJmpRm),     E(kOpJmpFarRm, F), E(kOpPushRm), E(kOpRefuse)};
  return g;
}

}  // namespace opcode_tables

inline constexpr std::array<OpcodeEntry, 256> kOpcodeTable = opcode_tables::BuildTable();
inline constexpr std::array<std::array<OpcodeEntry, 8>, kGroupTableCount> kGroupTables = opcode_tables::BuildGroups();

}  // namespace engine
