// Push-to-talk lines inside the raw flash replies.
//
// The router sends "P" + a decimal mask + CR whenever someone pages, also while a flash transfer
// runs and its replies are matched byte by byte. It sends each reply and each such line whole, so
// one can come between any two replies: before "FLASH START", an acknowledgement, a checksum,
// "N", "E" or "FLASH DONE", never inside one. No flash reply holds a P, and a checksum is two hex
// digits, so a P at any byte opens a candidate: it and what follows are held back from the flash
// matching until the candidate either ends as a push-to-talk line (taken out of the stream whole,
// with the LF of a CR LF line end) or shows it is not one (its bytes then go on in order).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kel {

class TPushToTalkSieve {
 public:
  // Takes one received byte and appends to `pass` the bytes that go on to the flash matching,
  // in order: this byte alone, nothing while a candidate is held, or a candidate's bytes that
  // turned out to be something else. A candidate that ends with CR is offered (without the CR) to
  // `taken`, which fires the push-to-talk event and answers whether the line was one.
  void Take(char c, std::string& pass, const std::function<bool(std::string_view)>& taken);
  // The bytes still held, handed back when byte-by-byte matching ends: they are lines again.
  std::string Release();

 private:
  static constexpr size_t kLongestLine = 16;  // "P", a sign, blanks and a mask's digits

  std::string FHeld;
  bool FLineFeedMayFollow = false;  // a push-to-talk line's CR was the last byte
};

}  // namespace kel
