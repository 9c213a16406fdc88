// A corpus program on the host, whose output DOS's must equal.
#include "corpus.h"

int main() {
    corpus_main();
    end_process(0);
}
