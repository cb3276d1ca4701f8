// A shared library without an export table: not a module of the suite.
extern "C" int PlainValue() { return 1; }
