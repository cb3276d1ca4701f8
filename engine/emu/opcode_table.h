#pragma once
// The decode tables: one entry per first byte with its operation and attributes, and the
// eight-entry group tables chosen by the ModRM reg field.
#include <cstdint>

namespace engine {

enum : uint16_t {
  kAttrByte = 0x0001,
  kAttrFar = 0x0002,
  kAttrWord = 0x0004,
  kAttrSegReg = 0x0040,
  kAttrGroup = 0x0080,
  kAttrModRm = 0x0200,
  kAttrDestRm = 0x0400,
  kAttrImm = 0x0800,
  kAttrShortImm = 0x1000,
  kAttrWrites = 0x2000,
  kAttrDirect = 0x8000,
};

enum EmuOp : uint8_t {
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

struct OpcodeEntry {
  uint8_t op;
  uint8_t sub;    // opcode entries with the group attribute: index of the group table
  uint16_t attr;
};

constexpr int kGroupTableCount = 16;
extern const OpcodeEntry kOpcodeTable[256];
extern const OpcodeEntry kGroupTables[kGroupTableCount][8];

}  // namespace engine
