// RINEX output of the program: the writer's settings from the command line,
// and a writer attached to a running decoder for as long as it lives.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "rinex/rinex_writer.h"

class Ashtech_Controls;

struct Rinex_Settings {
    std::string directory;  // empty: no RINEX
    rinex::Options writer;
    std::string from_text, to_text, position_text;
};

// Completes the writer's options (time window, position, creation time) from
// the command line's texts. False with a message.
bool Resolve_Rinex_Settings(Rinex_Settings& settings, std::string& error);

// A writer on a decoder: attached at construction, detached and finished by
// Finish (or the destructor).
class Rinex_Output {
  public:
    // False in ok (and a message in error) when the folder cannot be written.
    Rinex_Output(const Rinex_Settings& settings, Ashtech_Controls& decoder, std::string& error,
                 bool& ok);
    ~Rinex_Output();
    // Detaches the writer and finishes its files; prints each file's name
    // to `names` (when not null). False with a message when a file failed.
    bool Finish(std::FILE* names, std::string& error);
    const rinex::Writer& Writer() const { return *writer_; }

  private:
    Ashtech_Controls& decoder_;
    std::unique_ptr<rinex::Writer> writer_;
    bool attached_ = false;
};

// Whether a folder exists (made when missing) and takes new files. False
// with a message naming it.
bool Writable_Folder(const std::string& directory, std::string& error);

// For decode and log: a writer on the decoder when settings name a folder
// (null otherwise, and null with a message in error when it cannot start).
std::unique_ptr<Rinex_Output> Start_Rinex_Output(Rinex_Settings settings, Ashtech_Controls& decoder,
                                                 std::string& error);
// Finishes it, naming the files on standard error unless quiet. False after
// a message when a file failed.
bool Finish_Rinex_Output(std::unique_ptr<Rinex_Output>& output, bool quiet);
