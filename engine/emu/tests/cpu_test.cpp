// Instructions assembled with nasm and run from a COM image, registers and flags checked.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/emu/emu_step.h"
#include "engine/emu/tests/emu_harness.h"

namespace {

using namespace engine;
using emutest::Machine;

// The order matters: AX to DI are 0 to 7 and index regs directly, ES to DS are 8 to 11 and index
// sregs after ES is subtracted. IP and STATUS come last because they are stored elsewhere. Moving
// a name between the groups would make Get and Set reach the wrong register.
enum Field { AX, CX, DX, BX, SP, BP, SI, DI, ES, CS, SS, DS, IP, STATUS };
// One register and its value, used both to prepare a run and to state its result. The field is a
// plain int so that Get and Set can compare and subtract it as an index.
struct Value {
  int field;
  uint16_t v;
};
// A program with the values set before it runs and those wanted after it. Registers absent from
// expect are not compared, so a side effect counts only when it is listed.
struct Case {
  const char* name;
  const char* code;
  std::vector<Value> init;
  std::vector<Value> expect;
  // Kept last so that most rows can leave it out. Rows narrow it where the instruction leaves
  // flags undefined: 0x801 compares OF and CF after a multiply, 0x8C5 leaves out AF after a shift,
  // 0xC4 keeps SF, ZF and PF, and 0x11 keeps AF and CF.
  uint16_t flagMask = kStatusFlags;  // status bits compared when STATUS is expected
};

// The checks run upwards through the enum, so each range needs just its upper end. DS is 11, for
// example, and reads sregs[3]. What passes all the checks is taken as STATUS.
uint16_t Get(const EmulatorState& s, int f) {
  if (f <= DI) return s.regs[f];
  if (f <= DS) return s.sregs[f - ES];
  if (f == IP) return s.ip;
  return EmuStatusFlags(s);
}

// The counterpart of Get with the same ranges. STATUS goes through the engine's setter instead of
// a plain field, as Get uses the matching getter.
void Set(EmulatorState& s, int f, uint16_t v) {
  if (f <= DI) s.regs[f] = v;
  else if (f <= DS) s.sregs[f - ES] = v;
  else if (f == IP) s.ip = v;
  else EmuSetStatusFlags(s, v);
}

// Expected flags are the x86 bits added up: 0x7F + 1 gives 0x80 with OF 0x800, SF 0x80 and AF
// 0x10, hence 0x890. The byte 0x62 is an opcode the emulator refuses, so rows place it before
// their data to end the run there. Two loop rows pin a shortcut: LOOP to itself or over a one-byte
// body leaves CX 0 at once, with the body run a single time, while a two-byte body runs in full.
const Case kCases[] = {
    // Arithmetic and logic, with the flags of the published set.
    {"add_byte_overflow", "add al, bl", {{AX, 0x7F}, {BX, 1}}, {{AX, 0x80}, {STATUS, 0x890}}},
    {"adc_word_carry", "adc ax, bx", {{AX, 0xFFFF}, {BX, 0}, {STATUS, 1}}, {{AX, 0}, {STATUS, 0x55}}},
    {"sub_borrow", "sub al, 1", {{AX, 0}}, {{AX, 0xFF}, {STATUS, 0x95}}},
    {"sbb_word", "sbb ax, 0x8000", {{AX, 0}, {STATUS, 1}}, {{AX, 0x7FFF}, {STATUS, 0x15}}},
    {"cmp_keeps_operand", "cmp bx, cx", {{BX, 5}, {CX, 7}}, {{BX, 5}, {STATUS, 0x91}}},
    {"xor_clears", "xor ax, ax", {{AX, 0x1234}, {STATUS, 0x8D5}}, {{AX, 0}, {STATUS, 0x44}}},
    {"test_group_imm", "test bl, 0x81", {{BX, 0x80}}, {{BX, 0x80}, {STATUS, 0x80}}},
    {"group1_sign_extended", "add word [si], -2", {{SI, 0x200}}, {{STATUS, 0x0015}}},
    {"inc_keeps_carry", "inc ax", {{AX, 0xFFFF}, {STATUS, 1}}, {{AX, 0}, {STATUS, 0x55}}},
    {"dec_overflow", "dec cx", {{CX, 0x8000}}, {{CX, 0x7FFF}, {STATUS, 0x814}}},
    {"neg_min", "neg al", {{AX, 0x80}}, {{AX, 0x80}, {STATUS, 0x881}}},
    {"neg_zero", "neg ax", {{AX, 0}, {STATUS, 1}}, {{AX, 0}, {STATUS, 0x44}}},
    {"not_keeps_flags", "not dx", {{DX, 0x00FF}, {STATUS, 0x8D5}}, {{DX, 0xFF00}, {STATUS, 0x8D5}}},
    {"mul_byte", "mul bl", {{AX, 0x10}, {BX, 0x10}}, {{AX, 0x100}, {STATUS, 0x801}}, 0x801},
    {"imul_word_fits", "imul cx", {{AX, 0xFFFF}, {CX, 2}, {STATUS, 0x801}}, {{AX, 0xFFFE}, {DX, 0xFFFF}, {STATUS, 0}}, 0x801},
    {"mul_word_dx_ax", "mul bx", {{AX, 0x1234}, {BX, 0x100}}, {{AX, 0x3400}, {DX, 0x12}, {STATUS, 0x801}}, 0x801},
    {"div_word_keeps_flags", "div bx", {{DX, 1}, {AX, 0}, {BX, 2}, {STATUS, 0x8D5}}, {{AX, 0x8000}, {DX, 0}, {STATUS, 0x8D5}}},
    {"idiv_byte_negative", "idiv bl", {{AX, 0xFFF9}, {BX, 2}}, {{AX, 0xFFFD}}},
    // Shifts and rotates: by 1 as published; by CL or an immediate OF keeps, counts modulo 32.
    {"shl_by_one", "shl al, 1", {{AX, 0xC0}}, {{AX, 0x80}, {STATUS, 0x81}}, 0x8C5},
    {"shl_by_cl_past_width", "shl al, cl", {{AX, 0xFF}, {CX, 9}, {STATUS, 0x800}}, {{AX, 0}, {STATUS, 0x844}}, 0x8C5},
    {"sar_by_cl", "sar ax, cl", {{AX, 0x8010}, {CX, 4}}, {{AX, 0xF801}, {STATUS, 0x80}}, 0x8C5},
    {"shr_imm_keeps_of", "shr bx, 3", {{BX, 0x000F}, {STATUS, 0x800}}, {{BX, 1}, {STATUS, 0x801}}, 0x8C5},
    {"rol_count_mod_32", "rol ax, cl", {{AX, 0x1234}, {CX, 20}, {STATUS, 0x800}}, {{AX, 0x2341}, {STATUS, 0x801}}},
    {"rcl_by_one", "rcl bl, 1", {{BX, 0x80}}, {{BX, 0}, {STATUS, 0x801}}},
    {"rcr_count_nine_is_none", "rcr bl, cl", {{BX, 0x55}, {CX, 9}, {STATUS, 1}}, {{BX, 0x55}, {STATUS, 1}}},
    {"shift_count_32_is_none", "shr ax, cl", {{AX, 0x1234}, {CX, 32}, {STATUS, 0x8D5}}, {{AX, 0x1234}, {STATUS, 0x8D5}}},
    {"sal_is_shl", "db 0xD0, 0xF0", {{AX, 0x41}}, {{AX, 0x82}}},
    // Decimal adjustment: OF keeps; AAM and AAD always base 10.
    {"daa_both_steps", "daa", {{AX, 0x9A}, {STATUS, 0x800}}, {{AX, 0}, {STATUS, 0x855}}},
    {"das_with_af", "das", {{AX, 0}, {STATUS, 0x10}}, {{AX, 0xFA}, {STATUS, 0x95}}},
    {"aaa_carry_into_ah", "aaa", {{AX, 0x00FA}}, {{AX, 0x0200}, {STATUS, 0x11}}, 0x11},
    {"aas_borrow", "aas", {{AX, 0x0205}, {STATUS, 0x10}}, {{AX, 0x000F}, {STATUS, 0x11}}, 0x11},
    {"aam_16_is_base_10", "aam 16", {{AX, 0x2B}}, {{AX, 0x0403}, {STATUS, 0x04}}, 0xC4},
    {"aad_16_is_base_10", "aad 16", {{AX, 0x0407}}, {{AX, 0x002F}, {STATUS, 0}}, 0xC4},
    // String compares change ZF only.
    {"cmpsb_only_zf", "mov si, a\nmov di, b\ncmpsb\ndb 0x62\na: db 1\nb: db 2", {{STATUS, 0x8D5}}, {{STATUS, 0x895}}},
    {"scasb_equal", "mov di, b\nscasb\ndb 0x62\nb: db 5", {{AX, 5}}, {{STATUS, 0x40}}},
    // Flag images.
    {"lahf_mask", "lahf", {{AX, 0}, {STATUS, 0x8D5}}, {{AX, 0xD500}}},
    {"sahf_mask", "sahf", {{AX, 0xFF00}}, {{STATUS, 0xD5}}},
    {"popf_masks", "push 0xFFFF\npopf\npushf\npop bx", {}, {{BX, 0x0FD5}}},
    {"pushf_if_only", "pushf\npop ax", {}, {{AX, 0x0200}}},
    {"iret_masks", "push 0xFFFF\npush cs\npush after\niret\nafter: pushf\npop bx", {}, {{BX, 0x0FD5}}},
    {"salc", "stc\nsalc", {}, {{AX, 0xFF}}},
    // Moves, exchanges, addressing.
    {"xlat_override", "mov ax, 0x3000\nmov ds, ax\nmov bx, t\nmov al, 1\ncs xlatb\ndb 0x62\nt: db 7, 9", {}, {{AX, 0x3009}}},
    {"cbw", "cbw", {{AX, 0x0080}}, {{AX, 0xFF80}}},
    {"cwd", "cwd", {{AX, 0x8000}}, {{DX, 0xFFFF}}},
    {"xchg", "xchg ax, bx\nxchg cl, dh", {{AX, 1}, {BX, 2}, {CX, 0x0033}, {DX, 0x4400}}, {{AX, 2}, {BX, 1}, {CX, 0x0044}, {DX, 0x3300}}},
    {"lea", "lea bx, [bp+si+0x10]", {{BP, 0x100}, {SI, 0x20}}, {{BX, 0x130}}},
    {"les", "les di, [p]\ndb 0x62\np: dw 0x1234, 0x5678", {}, {{DI, 0x1234}, {ES, 0x5678}}},
    {"lds", "lds si, [p]\ndb 0x62\np: dw 0x4321, 0x3000", {}, {{SI, 0x4321}, {DS, 0x3000}}},
    {"mov_moffs_store", "mov [0x300], ax\nmov bx, [0x300]", {{AX, 0xBEEF}}, {{BX, 0xBEEF}}},
    {"mov_sreg", "mov ax, 0x3456\nmov es, ax\nmov bx, es", {}, {{BX, 0x3456}, {ES, 0x3456}}},
    {"segment_override_dropped", "es inc ax\nmov al, [bx]", {{BX, 0}, {ES, 0x3000}}, {{AX, 0x00CD}}},
    {"push_sp_before", "push sp\npop ax", {}, {{AX, 0xFFFE}, {SP, 0xFFFE}}},
    {"popa_skips_sp", "mov bp, 7\npusha\nmov bp, 0\nmov word [ss:0xFFF4], 0x1111\npopa", {}, {{BP, 7}, {SP, 0xFFFE}}},
    {"pop_rm", "push 0x77\npop word [0x300]\nmov cx, [0x300]", {}, {{CX, 0x77}}},
    {"push_rm", "push word [0x102]\npop dx", {}, {{DX, 0x0102}}},
    {"push_imm_byte", "push -3\npop dx", {}, {{DX, 0xFFFD}}},
    // Ports.
    {"in_al_imm", "in al, 0x60", {}, {{AX, 0xFF}}},
    {"in_al_port_41", "mov dx, 0x41\nin al, dx", {}, {{AX, (3000 - 2) & 0xFF}}},
    {"in_ax_keeps_ah", "in ax, dx", {{AX, 0x1234}}, {{AX, 0x12FF}}},
    {"out_no_effect", "out 0x20, al\nout dx, ax", {{AX, 0x1111}}, {{AX, 0x1111}}},
    // Jumps and loops.
    {"jc_taken", "stc\njc l\ninc cx\nl:", {{CX, 0}}, {{CX, 0}}},
    {"jl_not_taken", "cmp ax, bx\njl l\ninc cx\nl:", {{AX, 5}, {BX, 3}, {CX, 0}}, {{CX, 1}}},
    {"jcxz", "jcxz l\ninc ax\nl:", {{CX, 0}, {AX, 0}}, {{AX, 0}}},
    {"loop_counts", "l: inc ax\ninc ax\nloop l", {{CX, 3}, {AX, 0}}, {{AX, 6}, {CX, 0}}},
    {"loop_self_ends_at_once", "loop $", {{CX, 5}}, {{CX, 0}}},
    {"loop_one_byte_body", "l: inc ax\nloop l", {{CX, 5}, {AX, 0}}, {{CX, 0}, {AX, 1}}},
    {"loope_stops_on_nz", "l: inc ax\ncmp ax, 2\nloope l", {{CX, 9}, {AX, 0}}, {{AX, 1}, {CX, 8}}},
    {"call_ret", "call f\ninc bx\ndb 0x62\nf: inc ax\nret", {{AX, 0}, {BX, 0}}, {{AX, 1}, {BX, 1}, {SP, 0xFFFE}}},
    {"call_rm_ret_imm", "push 9\nmov si, f\ncall si\ndb 0x62\nf: ret 2", {}, {{SP, 0xFFFE}}},
    {"jmp_far_retf", "push cs\npush back\njmp far [p]\nback: db 0x62\np: dw f, 0x2000\nf: retf", {}, {{SP, 0xFFFE}, {IP, 0x109}}},
    // Forms that stop the run, with IP past them.
    {"operand_size_refused", "db 0x66\ninc ax", {{AX, 0}}, {{AX, 0}, {IP, 0x101}}},
    {"address_size_refused", "db 0x67", {}, {{IP, 0x101}}},
    {"engine_call_outside_system", "db 0x63\ndw 0x0400", {}, {{IP, 0x103}}},
    {"lea_register_form_refused", "db 0x8D, 0xC0", {}, {{IP, 0x102}}},
    {"les_register_form_refused", "db 0xC4, 0xC0", {}, {{IP, 0x102}}},
    {"far_call_register_form_refused", "db 0xFF, 0xD8", {}, {{IP, 0x102}}},
    {"ff_7_refused", "db 0xFF, 0xF8", {}, {{IP, 0x102}}},
    {"fe_2_refused", "db 0xFE, 0x10", {}, {{IP, 0x102}}},
    {"c6_1_refused", "db 0xC6, 0x08, 0x00", {}, {{IP, 0x102}}},
    {"0f_other_refused", "db 0x0F, 0x01", {}, {{IP, 0x101}}},
    {"0f_20_c0_accepted", "db 0x0F, 0x20, 0xC0\ninc ax", {{AX, 0}}, {{AX, 1}, {IP, 0x105}}},
    {"fpu_accepted_pair", "db 0xD9, 0xE4, 0xDB, 0xE3\ninc ax", {{AX, 0}}, {{AX, 1}}},
    {"fpu_other_refused", "db 0xD9, 0xE5", {}, {{IP, 0x101}}},
    {"enter_refused", "enter 4, 0", {}, {{IP, 0x101}}},
    {"bound_refused", "db 0x62, 0x00", {}, {{IP, 0x101}}},
    {"null_prefixes", "db 0x64, 0x65\ninc ax", {{AX, 0}}, {{AX, 1}}},
};

class Instruction : public ::testing::TestWithParam<Case> {};

// Each row gets a fresh machine, so no memory or register carries over. The row's values are set
// after the program is loaded, so that they replace the start values and not the other way round.
TEST_P(Instruction, RunsAsStated) {
  const Case& c = GetParam();
  Machine m;
  m.StartComSource(c.code);
  for (const Value& v : c.init) Set(m.s(), v.field, v.v);
  m.Run();
  // The row must end in a stop of the emulator's own, not by using up the steps. This is no
  // ASSERT, so the registers are still compared and printed when it fails.
  EXPECT_TRUE(m.s().runState & kRunStop);
  for (const Value& v : c.expect) {
    uint16_t got = Get(m.s(), v.field);
    uint16_t want = v.v;
    // Both sides are masked, so a row may state a full flag word while the undefined bits cannot
    // fail it.
    if (v.field == STATUS) {
      got &= c.flagMask;
      want &= c.flagMask;
    }
    EXPECT_EQ(got, want) << "field " << v.field << " got 0x" << std::hex << got << " want 0x" << want;
  }
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Instruction, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first MOV patches the instruction right behind it, which is already in the prefetch queue,
// so the old INC AX runs. The second patches past a NOP, and there the new byte is seen. Code that
// tells an emulator from a processor this way depends on both halves.
TEST(Prefetch, WriteIntoNextInstructionIsNotSeenButTwoAheadIs) {
  Machine m;
  m.StartComSource("mov byte [n1], 0x90\nn1: inc ax\nmov byte [n3], 0x90\nnop\nn3: inc bx");
  m.Run();
  EXPECT_EQ(m.s().regs[kAX], 1);  // ran as fetched
  EXPECT_EQ(m.s().regs[kBX], 0);  // replaced by NOP
}

// Vector 0 at linear address 0 is pointed at h. The handler pops the saved IP into CX and loads
// the address of the byte behind DIV into DX, so equal registers prove which IP was pushed. The
// 0x62 at that address ends the run if the division does not enter the handler.
TEST(Interrupts, DivideByZeroRunsHandlerWithNextIp) {
  Machine m;
  m.StartComSource(
      "xor ax, ax\nmov es, ax\nmov word [es:0], h\nmov [es:2], cs\n"
      "mov bl, 0\ndiv bl\nafter: db 0x62\nh: pop cx\nmov dx, after\ndb 0x62");
  m.Run();
  EXPECT_EQ(m.s().regs[kCX], m.s().regs[kDX]);  // the pushed IP is the byte behind DIV
  EXPECT_EQ(m.s().regs[kAX], 0);                 // nothing divided
  // Entering an interrupt clears IF, and the handler ends without an IRET that would restore it.
  EXPECT_EQ(m.s().control & kFlagIF, 0);
}

// SS is 0x2000 and SP starts at 0xFFFE, so the three pushed words lie at 0x2FFFC, 0x2FFFA and
// 0x2FFF8. INT 21h takes two bytes from 0x100, which gives the saved IP 0x102.
TEST(Interrupts, DefaultVectorsEnterTheSystemCode) {
  Machine m;
  m.StartComSource("int 0x21");
  m.Run();
  EXPECT_EQ(m.s().sregs[kCS], kEmuSystemSegment);
  // The engine call is three bytes long: the opcode 0x63 and a word.
  EXPECT_EQ(m.s().ip, 0x102 + 3);       // stopped after the handler's engine call
  EXPECT_EQ(m.Word(0x2FFFC), 0x0200);   // FLAGS image: IF only
  EXPECT_EQ(m.Word(0x2FFFA), 0x2000);   // CS
  EXPECT_EQ(m.Word(0x2FFF8), 0x0102);   // IP behind INT 21h
}

// A system segment made for the test replaces the default one and so must be set before the
// program starts. Its table line puts the handler at 0x84, which is 0x21 * 4, the vector of INT
// 21h. The handler makes two engine calls: 0x0121 reports the interrupt with its AH, and 0x0400
// reports the location held in DX:AX.
TEST(EngineCall, ReportsLocationAndInterrupt) {
  Machine m;
  m.systemSegment = emutest::SystemSegment(
      "dos: db 0x63\n dw 0x0121\n mov dx, 0x2000\n mov ax, 0x1234\n db 0x63\n dw 0x0400\n iret",
      "dw 0x84, dos");
  m.StartComSource("mov ah, 0x4C\nint 0x21");
  uint8_t interrupt = 0, ah = 0;
  // Runs in batches until a location or a stop is reported. The cap of 100 batches makes a run
  // that reports neither fail instead of hanging.
  for (int i = 0; i < 100 && !(m.s().runState & (kRunStop | kRunLocationReported)); ++i) {
    EmulateInstructions(m.s());
    // Copied as soon as it is seen, since a later batch may report something else before the loop
    // ends.
    if (m.s().callInterrupt) {
      interrupt = m.s().callInterrupt;
      ah = m.s().callAh;
    }
  }
  EXPECT_EQ(interrupt, 0x21);
  EXPECT_EQ(ah, 0x4C);
  // The location fields mean something just when this bit is set, so the test ends here without
  // it.
  ASSERT_TRUE(m.s().runState & kRunLocationReported);
  EXPECT_FALSE(m.s().runState & kRunStop);
  EXPECT_EQ(m.s().mem.locatedSegment, 0x2000);
  EXPECT_EQ(m.s().mem.locatedOffset, 0x1234);
}

// The first REP moves three bytes and leaves DI at 0x403. The second starts with CX 0 and must not
// move even one byte, which would put the 4 at 0x403 and step DI on.
TEST(Strings, RepMovsCopiesAndStopsAtZeroCount) {
  Machine m;
  m.StartComSource("mov si, src\nmov di, 0x400\nmov cx, 3\nrep movsb\nmov cx, 0\nrep movsb\ndb 0x62\nsrc: db 1,2,3,4");
  m.Run();
  EXPECT_EQ(m.Byte(0x20400), 1);
  EXPECT_EQ(m.Byte(0x20402), 3);
  EXPECT_NE(m.Byte(0x20403), 4);  // the zero count copied nothing
  EXPECT_EQ(m.s().regs[kDI], 0x403);
}

// ES is 0x3000 and DS is not, so an override lost after the first iteration would read the later
// bytes from the wrong segment. The word 0x2211 is stored low byte first, so the copy begins 0x11,
// 0x22.
TEST(Strings, OverrideBetweenRepAndMovsHoldsForEveryIteration) {
  Machine m;
  m.StartComSource(
      "mov ax, 0x3000\nmov es, ax\nmov word [es:0], 0x2211\nmov byte [es:2], 0x33\n"
      "xor si, si\nmov di, 0x500\nmov cx, 3\nrep es movsb");
  m.Run();
  EXPECT_EQ(m.Byte(0x30500), 0x11);
  EXPECT_EQ(m.Byte(0x30501), 0x22);
  EXPECT_EQ(m.Byte(0x30502), 0x33);
}

// The wanted byte lies at 0x1100 and the scan starts at 0x1000, so an unlimited scan compares
// 0x101 bytes and leaves DI one past the match. With the limit, one byte is compared and CX is not
// counted down.
TEST(Strings, RepneScasCompareLimit) {
  for (bool limit : {true, false}) {
    Machine m;
    m.StartComSource("mov di, 0x1000\nmov cx, 600\nmov al, 0x55\nmov byte [0x1100], 0x55\nrepne scasb");
    // Set after the program is loaded, because resetting the emulator state clears runMode.
    if (limit) m.s().runMode = kModeCompareLimit;
    m.Run();
    if (limit) {
      EXPECT_EQ(m.s().regs[kCX], 600);  // once, as a plain SCASB
      EXPECT_EQ(m.s().regs[kDI], 0x1001);
    } else {
      EXPECT_EQ(m.s().regs[kDI], 0x1101);  // scanned until equal
      EXPECT_EQ(m.s().regs[kCX], 600 - 0x101);
    }
  }
}

// The limit holds for REPE CMPS but not for REPNE CMPS. In the second program the pair 1 and 9
// differs and the pair 2 and 2 is equal, so two comparisons take CX from 600 to 598.
TEST(Strings, RepeCmpsStopsAtDifferenceAndRepneCmpsIsNotLimited) {
  Machine m;
  m.StartComSource("mov si, a\nmov di, b\nmov cx, 600\nrepe cmpsb\ndb 0x62\na: db 1,2,3\nb: db 1,2,4");
  m.s().runMode = kModeCompareLimit;
  m.Run();
  EXPECT_EQ(m.s().regs[kCX], 600);  // limited: one comparison
  Machine n;
  n.StartComSource("mov si, a\nmov di, b\nmov cx, 600\nrepne cmpsb\ndb 0x62\na: db 1,2,3\nb: db 9,2,4");
  n.s().runMode = kModeCompareLimit;
  n.Run();
  EXPECT_EQ(n.s().regs[kCX], 598);  // not limited: ran to the equal pair
}

// LOOP over a one-byte body is normally finished at once, but here that byte is an INT 3 whose
// vector, at 3 * 4 = 12, has a handler. The jump enters at LOOP with CX 3, so it goes back at 2
// and at 1 and falls through at 0: two interrupts.
TEST(Loops, ShortLoopIntoHookedBreakpointRunsNormally) {
  Machine m;
  m.StartComSource(
      "xor ax, ax\nmov es, ax\nmov word [es:12], h\nmov [es:14], cs\nmov cx, 3\n"
      "jmp l\nb: int3\nl: loop b\ndb 0x62\nh: inc dx\niret");
  m.s().regs[kDX] = 0;
  m.Run();
  EXPECT_EQ(m.s().regs[kCX], 0);
  EXPECT_EQ(m.s().regs[kDX], 2);  // the loop ran and hit the hooked INT 3 twice
}

// The vector at 0x20 belongs to INT 8. In 6500 steps the timer comes due at about 3000 and 6000,
// so the handler runs twice, or not at all after CLI. The program never ends by itself, so the
// step limit ends it.
TEST(Timer, HookedTimerRunsEvery3000Steps) {
  for (bool interruptsOn : {true, false}) {
    Machine m;
    m.StartComSource(std::string(interruptsOn ? "" : "cli\n") +
                     "xor ax, ax\nmov es, ax\nmov word [es:0x20], h\nmov [es:0x22], cs\n"
                     "l: jmp l\nh: inc dx\niret");
    m.s().regs[kDX] = 0;
    m.Run(6500);
    EXPECT_EQ(m.s().regs[kDX], interruptsOn ? 2 : 0);
  }
}

// 5000 repeats outlast the 3000-step period, so an interrupt falls inside the REP. If its return
// address were behind the prefix, a single STOSB would follow and CX would stay above zero. ES is
// set back to DS first, since the vector was written through it.
TEST(Timer, InterruptBetweenRepeatsResumesAtThePrefix) {
  Machine m;
  m.StartComSource(
      "xor ax, ax\nmov es, ax\nmov word [es:0x20], h\nmov [es:0x22], cs\n"
      "push ds\npop es\nmov di, 0x1000\nmov cx, 5000\nmov al, 0xAB\nrep stosb\ndb 0x62\nh: inc dx\niret");
  m.s().regs[kDX] = 0;
  m.Run(20000);
  EXPECT_EQ(m.s().regs[kCX], 0);
  EXPECT_EQ(m.s().regs[kDI], 0x1000 + 5000);
  // A lower bound is enough: it proves that the REP was interrupted, without fixing the number of
  // times.
  EXPECT_GE(m.s().regs[kDX], 1);
  EXPECT_EQ(m.Byte(0x20000 + 0x1000 + 4999), 0xAB);
}

TEST(Queue, LongStraightCodeAndIpWrap) {
  // A jump to FFFD runs three NOPs, wraps to offset 0 (the prefix's INT 20h) and enters the system.
  std::vector<uint8_t> file(0xFF00, 0x90);
  // A near jump counts from the byte behind it. It takes three bytes at 0x100, so the displacement
  // is 0xFFFD - 0x103 = 0xFEFA, stored low byte first. The file's 0xFF00 bytes reach exactly to
  // the end of the segment.
  file[0] = 0xE9;
  uint16_t disp = static_cast<uint16_t>(0xFFFD - 0x103);
  file[1] = static_cast<uint8_t>(disp);
  file[2] = static_cast<uint8_t>(disp >> 8);
  Machine m;
  m.StartCom(file);
  m.Run();
  EXPECT_EQ(m.s().sregs[kCS], kEmuSystemSegment);
  // FLAGS, CS and IP take six bytes below the initial SP, with IP the lowest.
  EXPECT_EQ(m.Word(0x20000 + 0xFFFE - 6), 0x0002);  // IP behind INT 20h at 2000:0000
}

// The last byte stops the run, which leaves 19999 increments. AX equals that count just when no
// byte is skipped or run twice as the queue is refilled.
TEST(Queue, StraightCodeAcrossManyStretches) {
  std::vector<uint8_t> file(20000, 0x40);  // INC AX
  file.back() = 0x62;
  Machine m;
  m.StartCom(file);
  m.Run();
  EXPECT_EQ(m.s().regs[kAX], 19999);
}

// Zeroed memory runs as ADD [BX+SI],AL; the run loops take such a stretch at once. Each program
// below runs both ways and must leave the same machine: AL 0 or not, the write target ahead in
// the stretch, in the queue, behind the code or away from it, fixed or moving from pass to pass
// (its writers' counts grow until they are busy), with and without the write log, and a run that
// stops at the first busy writer.
struct ZeroedCase {
  const char* name;
  uint8_t al;
  int target;  // offset from the stretch's start; kAway: a byte outside the program
  bool logged;
  bool moving = false;     // SI steps on after every pass over the stretch
  bool stopAtBusy = false;
};
// Doubles as a marker and as the real offset. The other targets are relative to the stretch, but
// this one goes into BX as it stands.
constexpr int kAway = 0x7000;

// Steps until a stop or, with `stopAtBusy`, a step whose logged write made its writer busy.
uint32_t RunZeroedCase(Machine& m, bool stretches, bool stopAtBusy, uint32_t limit) {
  EmulatorState& s = m.s();
  // A stop or location left from earlier would end the loop before its first step.
  s.runState &= static_cast<uint8_t>(~(kRunStop | kRunLocationReported));
  uint32_t steps = 0;
  while (steps < limit && !(s.runState & kRunStop) && !(stopAtBusy && (s.runState & kRunBusyWriter))) {
    // Two zero bytes at the front of the queue are one whole ADD [BX+SI],AL, the form the fast
    // path takes.
    if (stretches && s.code[0] == 0 && s.code[1] == 0) {
      // These bits tell of a single step, so those of the step before are cleared and cannot be
      // mistaken for results of the stretch.
      s.runState &= static_cast<uint8_t>(~(kRunNewJumpTarget | kRunWriteLogged | kRunTransferred | kRunBusyWriter));
      // Returns how many steps it ran, at most those left under the limit. Zero means it took
      // none, and the instruction is then stepped below, so the loop always advances.
      if (uint32_t n = EmuRunZeroedCode(s, limit - steps, stopAtBusy)) {
        steps += n;
        continue;
      }
    }
    EmuStep(s);  // as the run loops step
    ++steps;
  }
  return steps;
}

class ZeroedCode : public ::testing::TestWithParam<ZeroedCase> {};

// The same program runs once in single steps and once with stretches, and the two machines are
// compared. Its 64 zero bytes make 32 ADDs, few enough for LOOP to reach back over them. If the
// zeros stay intact, the moving form takes 200 * 34 = 6800 steps plus four for the setup, well
// under the limit of 50000.
TEST_P(ZeroedCode, StretchRunsAsSingleSteps) {
  const ZeroedCase& c = GetParam();
  std::string source = "mov al, " + std::to_string(c.al) + "\nmov bx, " +
                       (c.target == kAway ? std::to_string(kAway) : "z + " + std::to_string(c.target)) +
                       "\nxor si, si\nmov cx, " + (c.moving ? "200" : "3") + "\nz: times 64 db 0\n" +
                       (c.moving ? "inc si\n" : "") + "loop z";
  Machine single, stretched;
  for (Machine* m : {&single, &stretched}) {
    m->StartComSource(source);
    m->s().runMode = c.logged ? kModeLogWrites : 0;
  }
  // The single-step run sets the standard. With a different number of steps the machines would
  // have stopped at different points, so the rest is compared only if the counts agree.
  const uint32_t steps = RunZeroedCase(single, false, c.stopAtBusy, 50000);
  ASSERT_EQ(RunZeroedCase(stretched, true, c.stopAtBusy, 50000), steps);
  const EmulatorState& a = single.s();
  const EmulatorState& b = stretched.s();
  EXPECT_EQ(0, memcmp(a.regs, b.regs, sizeof a.regs));
  EXPECT_EQ(a.ip, b.ip);
  EXPECT_EQ(EmuFlagsImage(a), EmuFlagsImage(b));
  EXPECT_EQ(a.countdown, b.countdown);
  EXPECT_EQ(a.runState, b.runState);
  EXPECT_EQ(0, memcmp(a.code, b.code, kQueueBytes));
  // Must hold before the logs are compared, because the length of that comparison comes from the
  // first machine alone.
  ASSERT_EQ(a.writeLogCount, b.writeLogCount);
  EXPECT_EQ(0, memcmp(a.writeLog, b.writeLog, sizeof(WriterEntry) * a.writeLogCount));
  EXPECT_EQ(a.currentWriter, b.currentWriter);
  for (uint32_t at = 0x20100; at < 0x20400; ++at) ASSERT_EQ(single.Byte(at), stretched.Byte(at)) << std::hex << at;
  // The moving target steps through 200 bytes from kAway, so a window of 256 covers them all.
  for (uint32_t at = 0x20000 + kAway; at < 0x20000 + kAway + 256; ++at) ASSERT_EQ(single.Byte(at), stretched.Byte(at));
}

// An offset of 3 falls in bytes already fetched when the stretch begins, and 40 lies further on
// but still inside its 64 bytes. With AL 5 such writes turn zeros into other code, so the fast
// path has to end where single steps would meet the change.
const ZeroedCase kZeroedCases[] = {
    {"al0_ahead", 0, 40, false},
    {"al0_in_queue", 0, 3, true},
    {"al0_ahead_logged", 0, 40, true},
    {"al5_ahead", 5, 40, false},
    {"al5_ahead_logged", 5, 40, true},
    {"al5_in_queue", 5, 3, false},
    {"al5_behind", 5, -20, true},
    {"al5_away", 5, kAway, false},
    {"al5_away_logged", 5, kAway, true},
    {"al5_away_moving_busy", 5, kAway, true, true},
    {"al5_away_moving_stop_at_busy", 5, kAway, true, true, true},
    {"al0_behind_moving_stop_at_busy", 0, -40, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Table, ZeroedCode, ::testing::ValuesIn(kZeroedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The far jump is the first step. The second takes one byte at A000:0000 and stops, which leaves
// IP at 1.
TEST(Unbacked, ExecutionAtA0000IsRefused) {
  Machine m;
  m.StartComSource("jmp 0xA000:0x0000");
  uint32_t steps = m.Run();
  EXPECT_EQ(steps, 2u);
  EXPECT_EQ(m.s().sregs[kCS], 0xA000);
  EXPECT_EQ(m.s().ip, 1);
}

TEST(WriteLog, LogsDestinationsButNotReturnAddressesOrFrames) {
  Machine m;
  m.StartComSource(
      "mov [0x400], al\ncmp [0x400], al\ncall f\npushf\npush es\npush ax\nint 0x50\n"
      "f: ret");
  m.s().runMode = kModeLogWrites;
  m.Run();
  // Writers: the MOV and PUSH AX. CMP reads; CALL, PUSHF, PUSH ES and INT are not logged.
  ASSERT_EQ(m.s().writeLogCount, 2);
  // Entries are appended in the order in which writers first write, so the MOV at the program's
  // start is entry 0.
  EXPECT_EQ(m.s().writeLog[0].ip, 0x100u);
  EXPECT_EQ(m.s().writeLog[0].lowest, 0x20400u);
}

// A new entry starts with count 0 and the write that creates it is not added, so 200 writes give
// 199. SI only rises, so the lowest address stays that of the first write, 0x20800.
TEST(WriteLog, DecryptorCountsWritesAndKeepsLowest) {
  Machine m;
  m.StartComSource("mov si, 0x800\nmov cx, 200\nl: xor byte [si], 0x55\ninc si\nloop l");
  m.s().runMode = kModeLogWrites;
  m.Run();
  ASSERT_EQ(m.s().writeLogCount, 1);
  EXPECT_EQ(m.s().writeLog[0].count, 199u);
  EXPECT_EQ(m.s().writeLog[0].lowest, 0x20800u);
}

// The first pass records the target with 50000 passes left, and the next 50000 use them up, which
// makes 50001 steps. No write was logged, so there is no decryptor whose progress could renew the
// allowance. The limit of 200000 is far enough away that the stop must come from the guard.
TEST(LoopGuard, JumpToItselfStopsAfter50000PassesWithoutDecryptor) {
  Machine m;
  m.StartComSource("l: jmp l");
  m.s().runMode = kModeLoopGuard;
  uint32_t steps = m.Run(200000);
  EXPECT_TRUE(m.s().runState & kRunStop);
  EXPECT_EQ(steps, 50001u);
}

}  // namespace
