# Builds a text of the tune into the program, which reads no files at run time:
# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed_text.cmake
file(READ "${INPUT}" text)
file(WRITE "${OUTPUT}" "namespace dodoveze {\nextern const char ${SYMBOL}[] = R\"text(${text})text\";\n}\n")
