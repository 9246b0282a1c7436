// The cost of starting a process at all, built with the project's flags:
// the baseline of the benchmark.
int main() { return 0; }
