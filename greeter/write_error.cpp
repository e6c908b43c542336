#include "write_error.h"

#include <string.h>
#include <unistd.h>

// The line is put together by hand: snprintf would pull in printf's formatter and nearly
// double the stripped greeter's size (tools/measure.sh prints it).
void report_write_error(int error)
{
    static const char prefix[] = "greeter: write error: ";
    char line[128];
    const char* reason = strerror(error);
    size_t length = sizeof prefix - 1;
    memcpy(line, prefix, length);
    size_t reason_length = strlen(reason);
    if (reason_length > sizeof line - length - 1)
        reason_length = sizeof line - length - 1;
    memcpy(line + length, reason, reason_length);
    length += reason_length;
    line[length++] = '\n';
    // Nothing is left to tell about an error that cannot itself be written.
    const ssize_t written = write(2, line, length);
    (void)written;
}
