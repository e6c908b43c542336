// Preloaded into the greeter tests, it makes them believe they run on glibc 2.41, a
// release whose own system calls they do not know.
const char* gnu_get_libc_version(void)
{
    return "2.41";
}
