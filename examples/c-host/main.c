/* The smallest native host: the module in its own window (ekyc_run), the configuration from
 * this host, every event printed. Two headless checks of an installed package:
 *   --first-screen                 ends once the first screen asked for the configuration;
 *   --contract-page BASE_URL CA    (a development build against a local sandbox) opens the
 *                                  contract page and ends once its web view shows it. */
#include <ekyc/ekyc.h>

#include <stdio.h>
#include <string.h>

static int g_firstScreenOnly = 0;
static int g_contractPageOnly = 0;

static void on_log(void* user, ekyc_log_level level, const char* line) {
  (void)user;
  fprintf(stderr, "[ekyc %d] %s\n", (int)level, line);
  if (g_contractPageOnly && strstr(line, "EKYC contract page shown")) {
    printf("CONTRACT_PAGE shown\n");
    fflush(stdout);
    ekyc_quit(0);
  }
}

/* The module's requests go to BASE_URL, trusting CA, and the contract page opens at once. */
static int open_contract_page(const char* base_url, const char* ca_file) {
  if (ekyc_dev_set_base_url("dev", base_url) != 0 || ekyc_dev_set_extra_ca_file(ca_file) != 0 ||
      ekyc_dev_set_start_route("EKycContract") != 0) {
    fprintf(stderr, "--contract-page: %s\n", ekyc_last_error());
    return -1;
  }
  g_contractPageOnly = 1;
  return 0;
}

static void on_channel(void* user, const char* channel, const char* method, const char* args,
                       ekyc_reply* reply) {
  (void)user;
  if (strcmp(channel, "config") == 0) {
    /* The result is a JSON text holding the object: note the outer quotes. */
    ekyc_reply_result(reply, "\"{\\\"env\\\":\\\"dev\\\",\\\"partner_code\\\":\\\"DEMO\\\"}\"");
    printf("FIRST_SCREEN config asked\n");
    fflush(stdout);
    if (g_firstScreenOnly) ekyc_quit(0);
    return;
  }
  if (strcmp(channel, "event") == 0) {
    printf("EVENT %s %s\n", method, args);
    fflush(stdout);
    ekyc_reply_result(reply, "null");
    return;
  }
  if (strcmp(channel, "close") == 0) {
    ekyc_reply_result(reply, "\"true\"");
    return;
  }
  ekyc_reply_not_implemented(reply); /* "success": this host keeps no account data */
}

static void on_finished(void* user, ekyc_finish_reason reason) {
  (void)user;
  printf("FINISHED %d\n", (int)reason);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--first-screen") == 0) g_firstScreenOnly = 1;
    if (strcmp(argv[i], "--contract-page") == 0) {
      if (i + 2 >= argc) {
        fprintf(stderr, "--contract-page BASE_URL CA_FILE\n");
        return 2;
      }
      if (open_contract_page(argv[i + 1], argv[i + 2]) != 0) return 1;
      i += 2;
    }
  }
  printf("ekyc %s\n", ekyc_version());
  ekyc_set_log_sink(on_log, NULL, EKYC_LOG_INFO);
  ekyc_set_channel_handler(on_channel, NULL);

  ekyc_start_options options;
  memset(&options, 0, sizeof options);
  options.struct_size = sizeof options;
  options.platform = EKYC_PLATFORM_ANDROID;
  options.on_finished = on_finished;
  const int code = ekyc_run(argc, argv, &options);
  if (code < 0) fprintf(stderr, "the module did not start: %s\n", ekyc_last_error());
  return code < 0 ? 1 : code;
}
