#pragma once

// Bytes that reached the benchmark's sink so far.
extern unsigned long long bytes_written;
