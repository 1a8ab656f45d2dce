/* A C host that calls the entry before it has a QGuiApplication, and the setters with what
 * they must refuse: each call answers with -1 or NULL and a reason, none crashes. */
#include "ekyc/ekyc.h"

#include <stdio.h>
#include <string.h>

/* Calls the C entry points from a host that creates no QGuiApplication and checks each answer
   together with the text of ekyc_last_error(). Mismatches are counted in g_failures and printed to
   stderr, so one run reports them all, and main turns the count into exit code 0 or 1. */
static int g_failures = 0;

/* The first argument is the outcome that must not happen, so a true value counts as a failure. The
   call runs before ekyc_last_error() is read, which makes the text belong to this call. An empty
   reason matches any text and leaves just the answer checked. */
#define CHECK_REFUSED(call, reason)                                                       \
  do {                                                                                    \
    if ((call) || !strstr(ekyc_last_error(), reason)) {                                   \
      fprintf(stderr, "%s:%d: %s not refused with \"%s\" (\"%s\")\n", __FILE__, __LINE__, \
              #call, reason, ekyc_last_error());                                          \
      ++g_failures;                                                                       \
    }                                                                                     \
  } while (0)

static void noop(void* user) { (void)user; }

int main(void) {
  CHECK_REFUSED(ekyc_start(NULL) != NULL, "needs a QGuiApplication");
  CHECK_REFUSED(ekyc_stop(NULL) != -1, "QGuiApplication");
  CHECK_REFUSED(ekyc_post(noop, NULL) != -1, "no QGuiApplication");
  CHECK_REFUSED(ekyc_quit(3) != -1, "");
  CHECK_REFUSED(ekyc_reply_result((ekyc_reply*)(unsigned long)77, "null") != -1,
                "not a call waiting");
  CHECK_REFUSED(ekyc_set_models_dir("") != -1, "");
  /* Compared with 0, so this one passes when the setter accepts the values. */
  CHECK_REFUSED(ekyc_set_request_timeouts(5000, 0) != 0, "");
#ifdef EKYC_DEV_BUILD
  CHECK_REFUSED(ekyc_dev_set_base_url("staging", "https://127.0.0.1:1/") != -1,
                "no environment \"staging\"");
  CHECK_REFUSED(ekyc_dev_set_extra_ca_file("/nonexistent/ca.pem") != -1, "no PEM certificate");
  CHECK_REFUSED(ekyc_dev_set_extra_ca_file("/etc/hostname") != -1, "no PEM certificate");
  CHECK_REFUSED(ekyc_dev_set_start_route("NoSuchPage") != -1, "no page \"NoSuchPage\"");
  CHECK_REFUSED(ekyc_dev_set_start_route("../qml/Root") != -1, "no page");
  /* A known page name is accepted, and so is NULL after it. */
  CHECK_REFUSED(ekyc_dev_set_start_route("EKycContract") != 0, "");
  CHECK_REFUSED(ekyc_dev_set_start_route(NULL) != 0, "");
#else
  CHECK_REFUSED(ekyc_dev_set_start_route("EKycContract") != -1, "release build");
  CHECK_REFUSED(ekyc_dev_set_base_url("dev", "https://127.0.0.1:1/") != -1, "release build");
#endif
  if (g_failures == 0) printf("c host without an application: all refusals as documented\n");
  return g_failures == 0 ? 0 : 1;
}
