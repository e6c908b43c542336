// Ends by SIGILL before it writes anything.
int main()
{
    __builtin_trap();
}
