# Warnings stay on for everyone; only CI makes them fatal, with
# -DCMAKE_COMPILE_WARNING_AS_ERROR=ON, so a newer compiler never breaks a user's build.
add_compile_options(-Wall -Wextra -Wpedantic)
