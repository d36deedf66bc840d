// A file compiled as the game's files are, including one header (SEAM_PROBE_HEADER): the seam's
// test expects it to build for the contract and to fail for every other header of the platform.
#include SEAM_PROBE_HEADER
