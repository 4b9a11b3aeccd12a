// One router operation at a time, whichever front end starts it. The line carries one
// transaction at a time, and while a flow waits for a reply the GUI keeps processing events: a
// click handled meanwhile must not start a second operation. Every front end holds the token for
// the length of an operation and asks it before starting one.
#pragma once

namespace kel {

class TOperationToken {
 public:
  bool Busy() const { return FDepth > 0; }

 private:
  friend class TOperation;
  int FDepth = 0;
};

// Holds the token for the life of the scope. Nesting is allowed: a flow that runs another flow
// (connecting runs the system read) holds it once more.
class TOperation {
 public:
  explicit TOperation(TOperationToken& token) : FToken(token) { ++FToken.FDepth; }
  ~TOperation() { --FToken.FDepth; }
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

 private:
  TOperationToken& FToken;
};

}  // namespace kel
