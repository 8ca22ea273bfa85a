// A program for the launch tests: it ends at once with exit code 42.
int main() {
    return 42;
}
