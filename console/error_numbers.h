#pragma once
// The numbers of the fatal report ("Error 53 at pgm-ctr: 3064"), by what they
// mean. The report shows the number alone; the names are for the code. The
// file numbers follow the file system's reason (error_number_from_errno in
// appfile/text_files.h is the one mapping of errno to them).
namespace dodoveze::error_number {

inline constexpr int out_of_data = 4;  // the note table read past its end
inline constexpr int argument_out_of_range = 5;
inline constexpr int number_does_not_fit = 6;
inline constexpr int not_enough_memory = 7;
inline constexpr int invalid_in_file_interface = 51;  // a bad handle, access code or format
inline constexpr int number_not_open = 52;
inline constexpr int not_found = 53;
inline constexpr int open_for_input = 54;
inline constexpr int already_open = 55;
inline constexpr int medium_full = 61;
inline constexpr int input_past_end = 62;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int locked_or_write_protected = 70;
inline constexpr int not_ready = 71;
inline constexpr int medium_error = 72;  // a read or write fault, or not what was written
inline constexpr int access_denied = 75;  // and every reason without a number of its own
inline constexpr int path_not_found = 76;

}  // namespace dodoveze::error_number
