// A corpus program on the host, whose output DOS's must equal.
#include "corpus.h"

const char* corpus_line_end() {
    return "\n";
}

int main() {
    corpus_main();
    end_process(0);
}
