# Builds the note table text into the program, which reads no files at run time.
file(READ "${INPUT}" notes)
file(WRITE "${OUTPUT}" "namespace dodoveze {\nextern const char note_table_text[] = R\"notes(${notes})notes\";\n}\n")
