// A function built without the fuzzing instrumentation, for the test of the check that every
// library a fuzz target links carries it.
int InstrumentationProbe(int v) { return v * 3 + 1; }
