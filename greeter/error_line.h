#pragma once

// Writes "greeter: <what>: <reason>" and a line feed to standard error in one write, so that
// copies sharing one stderr pipe never interleave their lines. Never inlined, also under
// link-time optimisation: its buffer, and the stack canary that guards it, stay out of main's
// frame and off the path that every run takes.
__attribute__((noinline)) void report_error(const char* what, int error);
