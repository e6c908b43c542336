# Same bytes from any checkout and build folder: debug information and file
# names record paths relative to them. The build folder's map comes last so it
# wins when the build folder lies inside the source tree.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
