/* Exports for the module loading tests. */
int AddNumbers(int a, int b) { return a + b; }
int _leading(void) { return 7; }
int Plain(void) { return 3; }
