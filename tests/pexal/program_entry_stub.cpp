// The graphics library's process entry calls the program's entry; the test program has none.
int ProgramMain(int, char**) { return 0; }
