// Error codes, the process-wide last error and the extended error text.
// Every failing operation reports one of the codes below (0 = success).
#pragma once

enum ErrorCode : int {
  ERR_SUCCESS = 0,
  ERR_FAILED = 1,
  ERR_NO_MEMORY = 2,
  ERR_DISK_FULL = 3,
  ERR_NO_DATA_SOURCE = 4,
  ERR_BAD_POINT = 6,
  ERR_BAD_SERIES = 7,
  ERR_STRING_COPY = 8,
  ERR_BAD_AXIS = 10,
  ERR_BAD_LABEL_POS = 11,
  ERR_ZERO_LENGTH = 12,
  ERR_NO_STRING = 13,
  ERR_NO_COM_OBJECT = 15,
  ERR_WRONG_DATA_TYPE = 16,
  ERR_NO_STREAM = 18,
  ERR_BAD_SIGNATURE = 19,
  ERR_BAD_CHAR_SIZE = 20,
  ERR_NO_OWNER = 21,
  ERR_OWNER_INFO = 22,
  ERR_NULL_POINTER = 23,
  ERR_NOT_GRID = 24,
  ERR_WRONG_CHART_TYPE = 25,
  ERR_NOT_ELEMENT = 26,
  ERR_SOURCE_NOT_FOUND = 27,
  ERR_SAVE_PROPERTIES = 28,
  ERR_LOAD_PROPERTIES = 29,
  ERR_NO_TEMPLATE_DIR = 30,
  ERR_NO_TEXTURE_DIR = 31,
  ERR_NO_DEFAULT_DIR = 32,
  ERR_FILE_NOT_FOUND = 33,
  ERR_CANNOT_CREATE_FILE = 34,
  ERR_TEXTURE_NOT_FOUND = 35,
  ERR_NO_WINDOW_CLASS = 36,
  ERR_NO_CHART = 37,
  ERR_AXIS_RANGES = 38,
  ERR_SERIES_COUNT = 39,
  ERR_JPEG = 40,
  ERR_INVALID_PARAMETER = 41,
  ERR_LOG_NEGATIVE = 42,
  ERR_NO_QUADRIC = 43,
  ERR_EXTENDED_44 = 44,
  ERR_EXTENDED = 45,
  ERR_QUERY = 46,  // not a code: "none" or "query"
};

constexpr int kErrorCodeCount = 46;
constexpr int kExtendedErrorCapacity = 1023;  // characters including the terminator

// Stores code when 0 <= code <= 45 and returns it; any other value changes nothing and returns the
// stored code.
int SetLastErrorCode(int code);
int GetLastErrorCode();
// Copies text (at most 1022 characters) into the extended text, then SetLastErrorCode(code).
int SetExtendedError(const char* text, int code);
// Copies text into the extended text when not null; returns the extended text.
const char* ExtendedErrorText(const char* text = nullptr);
// The message of a code; codes that carry no fixed message give the extended text.
const char* GetErrorString(int code);
