/*
 * Holds one last error code and one extended text for the whole process and turns codes into
 * messages. SetLastErrorCode is both setter and getter, depending on whether its argument is in
 * range, and GetErrorString falls back on the extended text for codes whose table entry is empty.
 * The message table is indexed by code, so its order must follow ErrorCode.
 */
#include "base/Errors.h"

#include <cstring>

namespace {

int g_lastError = 0;
char g_extendedText[kExtendedErrorCapacity] = "";

// nullptr marks the two codes that never had a message of their own.
const char* const kMessages[kErrorCodeCount] = {
    "Operation completed successfully.",
    "Operation failed.",
    "Not enough memory.",
    "Disk full.",
    "Data Source is not found.",
    "",
    "Illegal data point is called.",
    "Illegal data series is called.",
    "String copy error.",
    nullptr,
    "Wrong axis ID.",
    "Wrong label position.",
    "The string has zero length.",
    "String is not initialized.",
    "",
    "Failed to create COM object.",
    "Wrong data type.",
    nullptr,
    "Cannot open serialization stream.",
    "Invalid signature is detected during serialization.",
    "Size of TCHAR in this template is wrong.",
    "Element or group has no owner.",
    "Can't get information from owner.",
    "The pointer was about to use appeared to be NULL.",
    "The element is supposed to be a grid one but it isn't.",
    "The operation can't be performed for the chart type.",
    "Source or Target is not an element.",
    "Source element is not found.",
    "Failed to save the source properties.",
    "Failed to load saved properties.",
    "Template directory doesn't exist.",
    "Texture directory doesn't exist.",
    "Default directory doesn't exist.",
    "File not found.",
    "Can't create file.",
    "",
    "Chart window class doesn't exist.",
    "No chart exists.",
    "Not all axis ranges are set.",
    "Number of series doesn't match the chart type.",
    "",
    "Invalid parameter.",
    "Negative values are not allowed for logarithmic axis",
    "No quadric object.",
    nullptr,
    "EXTENDED ERROR",
};

// Cuts the text at 1022 characters to leave room for the terminator. memmove allows the source to
// be g_extendedText itself, which ExtendedErrorText hands out.
void CopyExtended(const char* text) {
  std::size_t n = std::strlen(text);
  if (n > kExtendedErrorCapacity - 1) n = kExtendedErrorCapacity - 1;
  std::memmove(g_extendedText, text, n);
  g_extendedText[n] = '\0';
}

}  // namespace

int SetLastErrorCode(int code) {
  if (code >= 0 && code < kErrorCodeCount) g_lastError = code;
  return g_lastError;
}

int GetLastErrorCode() { return SetLastErrorCode(ERR_QUERY); }

// A null text leaves the earlier extended text in place, and a code out of range leaves the
// earlier code.
int SetExtendedError(const char* text, int code) {
  if (text) CopyExtended(text);
  return SetLastErrorCode(code);
}

// The result points into the shared buffer, so its contents change with the next text copied
// there.
const char* ExtendedErrorText(const char* text) {
  if (text) CopyExtended(text);
  return g_extendedText;
}

const char* GetErrorString(int code) {
  if (code < 0 || code >= kErrorCodeCount) return "ZRT_ERR::GetErrorString: Array out of bounds!";
  // These two codes are answered before the table is read, so their entries in it are not used.
  if (code == ERR_EXTENDED_44 || code == ERR_EXTENDED) return g_extendedText;
  const char* message = kMessages[code];
  if (!message) return "ZRT_ERR::GetErrorString: ErrorString array improperly initialized";
  // An empty entry means the text was supplied at run time: code 35, for example, returns whatever
  // was last copied into the extended text.
  return *message ? message : g_extendedText;
}
