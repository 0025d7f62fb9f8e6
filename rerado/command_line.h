// The mission program's command line: twelve keywords, read once at start-up after the
// settings files, so they override them.
#pragma once

enum CommandLineOption {
  kOptionCity = 0,
  kOptionPort = 1,
  kOptionHost = 2,
  kOptionKey = 3,
  kOptionTeam = 4,
  kOptionWindow = 5,
  kOptionScript = 6,
  kOptionGlide = 7,
  kOptionMode = 8,
  kOptionDevice = 9,
  kOptionMultiplayer = 10,
  kOptionNoTimer = 11,
};

// The keywords in option order, ending with a null entry.
extern const char* const CommandLineKeywords[];

// Storage of the options that are not preferences.
struct CommandLineOptions {
  int mapNumber = 7;
  int port = 0;
  char host[256] = "";
  char key[256] = "pardo";
  int team = 0;
  char script[256] = "default.vkx";
  int scriptGiven = 0;
  int multiplayerRequest = 0;
  int timerFlag = 1;
};
extern CommandLineOptions CommandLine;

// Splits the command line (without the program name) and applies every keyword; returns the
// number of tokens.
int ParseCommandLine(const char* commandLine);

// Text options return their text (the script name with its extension cut twice); others null.
// out, when given, is set to 0 first and then receives the option's number.
const char* GetCommandLineOption(int index, int* out);

// A name of more than 4 characters is cut at its last '.'.
void CutExtension(char* name);

// Decimal conversion: optional sign and digits, anything else ends it; saturates.
int DecimalNumber(const char* text);
