// Start-up's picture decoding against bare library decodes (decode_bench.cpp).
#pragma once

int DecodeBenchmark(int rounds);
