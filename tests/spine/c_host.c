/* A native host written in C against the public header only: it registers its handler, runs
 * the module, answers the configuration request and ends the run from inside the handler. */
#include "ekyc/ekyc.h"

#include <stdio.h>
#include <string.h>

/* Runs the module once from C and counts the checks that fail. While ekyc_run is in progress the
   handler receives the address of the call counter, answers the configuration request and asks to
   quit with 7, which has to come back as the run's result. The process exits with 1 if any check
   failed. */
static int g_failures = 0;
static int g_configCalls = 0;

/* Counts and goes on instead of aborting, so one run reports every failed check it reaches. */
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++g_failures;                                                            \
    }                                                                          \
  } while (0)

static void handler(void* user, const char* channel, const char* method, const char* args,
                    ekyc_reply* reply) {
  CHECK(user == &g_configCalls);
  if (strcmp(channel, "config") == 0) {
    ++g_configCalls;
    CHECK(strcmp(method, "set_config") == 0);
    CHECK(strcmp(args, "null") == 0);
    /* The result is a JSON string whose text is JSON again, hence the two levels of escaping. */
    CHECK(ekyc_reply_result(reply,
                            "\"{\\\"env\\\": \\\"pilot\\\", \\\"logo\\\": "
                            "\\\"https://127.0.0.1:1/logo.png\\\"}\"") == 0);
    ekyc_quit(7);
    return;
  }
  ekyc_reply_not_implemented(reply);
}

int main(int argc, char** argv) {
  CHECK(strcmp(ekyc_version(), "1.0.4") == 0);
  ekyc_set_channel_handler(handler, &g_configCalls);

  ekyc_start_options options;
  /* Zeroed before struct_size is set; the other way round would wipe the size. */
  memset(&options, 0, sizeof options);
  options.struct_size = sizeof options;
  options.platform = EKYC_PLATFORM_IOS;
  options.width = 320;
  options.height = 640;
  const int code = ekyc_run(argc, argv, &options);

  CHECK(code == 7);
  CHECK(g_configCalls == 1);
  if (g_failures == 0) printf("c host: all checks passed\n");
  return g_failures == 0 ? 0 : 1;
}
