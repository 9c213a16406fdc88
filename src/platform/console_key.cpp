#include "platform/console_key.h"

key_wait read_console_key(int (*read_code)(), bool e0_is_prefix) {
    int code = read_code();
    if (code == 0 || (e0_is_prefix && code == 0xE0)) {
        read_code();  // the scan code; Ctrl-C never comes as one
        return key_wait::key;
    }
    return code == control_c_code ? key_wait::interrupted : key_wait::key;
}
