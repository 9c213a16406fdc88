// A corpus program on DOS: the entry's dos_start runs it and ends.
#include "corpus.h"

const char* corpus_line_end() {
    return "\r\n";
}

extern "C" [[noreturn]] void dos_start() {
    corpus_main();
    end_process(0);
}
