#include "error_line.h"

#include <string.h>
#include <unistd.h>

// The line is put together by hand: snprintf would pull in printf's formatter and nearly
// double the stripped greeter's size (tools/measure.sh prints it).
void report_error(const char* what, int error)
{
    char line[128];
    size_t length = 0;
    const char* parts[] = {"greeter: ", what, ": ", strerror(error)};
    for (const char* part : parts) {
        size_t part_length = strlen(part);
        if (part_length > sizeof line - length - 1)
            part_length = sizeof line - length - 1;
        memcpy(line + length, part, part_length);
        length += part_length;
    }
    line[length++] = '\n';
    // Nothing is left to tell about an error that cannot itself be written.
    const ssize_t written = write(2, line, length);
    (void)written;
}
