#pragma once
namespace vorlun {
// Waits for one key press without echo; 0 when standard input has ended.
char ReadKey();
}  // namespace vorlun
