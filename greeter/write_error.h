#pragma once

// Writes "greeter: write error: <reason>" and a line feed to standard error in one
// write, so that copies sharing one stderr pipe never interleave their lines.
void report_write_error(int error);
