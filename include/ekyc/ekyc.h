/*
 * Public C entry of the onboarding module for native hosts.
 *
 * The host registers one channel handler, then starts the module inside its running Qt
 * application. The module calls the handler on the interface thread for each channel call;
 * the host answers exactly once, now or later and from any thread, with ekyc_reply_result,
 * ekyc_reply_error or ekyc_reply_not_implemented.
 *
 * Values travel as JSON texts (UTF-8): the arguments of a call and the result of a reply are
 * each one JSON value ("null", "\"text\"", "{\"data\":\"...\"}").
 *
 * The channels (channel / method: arguments -> the reply the module expects):
 *
 *   "config" / "set_config": null -> a JSON *text* that holds one object, i.e. the result
 *       is a JSON string. In C: ekyc_reply_result(reply, "\"{\\\"env\\\":\\\"dev\\\"}\"").
 *       Members, all optional, each text or null: "partner_code", "color" ("#E10700"),
 *       "device_type", "logo" (an https URL), "referral_code", "campaign_id", "env" ("dev",
 *       "pilot", else production); "logo_ratio" a number or null. A result that is the object
 *       itself ("{\"env\":\"dev\"}") is refused: ekyc_reply_result returns -1 and the module
 *       logs "config: the set_config result must be a JSON text holding an object ...". A member
 *       of the wrong type drops the whole configuration with a log line naming it, e.g.
 *       "config: partner_code must be text or null, not a number". ekyc_reply_error or
 *       ekyc_reply_not_implemented keeps the defaults.
 *       "textScale" (a number, optional): the factor of every text size, for applicants who
 *       read larger text; 0.85 to 2.0, a value outside is held at the nearer bound with a log
 *       line naming it ("config: textScale 3 is outside 0.85 to 2; 2 is used"), another type
 *       is ignored with a log line. Without it, texts follow the application font: its point
 *       size against the platform's standard font (QGuiApplication::setFont with a larger font
 *       makes every screen's text larger), within the same bounds.
 *       "language": the language of the screens, "vi" (the default) or "en". Any other value
 *       keeps Vietnamese and logs a line naming it ("config: unknown language \"fr\" ...");
 *       it never drops the configuration. The translation is the module's own, installed for
 *       the run and removed at ekyc_stop; amounts keep their format ("1 500 000 VND") and the
 *       service's own messages are shown as it sends them.
 *       "highContrast": true/false or null (false by default). True darkens the grey, body,
 *       error and secondary-caption texts and the brand colour to variants that read at 4.5:1
 *       (WCAG AA) on their backgrounds; the default palette is the bank's own.
 *   "event" / an event name ("REGISTER_eKYC_OTP", ...): a JSON text holding
 *       {"dataArray":[{"key":"value"}, ...]} -> anything; errors are ignored.
 *   "success" / "success": {"data": "<JSON text of the opened account>"} -> anything; sent by
 *       the final button of the success screen. The text is the final confirmation's reply;
 *       when that reply was lost (a time-out, a dropped connection) and the lead says the
 *       application is complete, it is the same shape built from the lead: the lead reply's
 *       code, message, path and requestId with status "SUCCESS", and in "data" only "status"
 *       (the lead's, "COMPLETED"), "fullName" and "accountNumber" set, every other key "".
 *       The lead carries no transaction id of the opening, so the "REGISTER_eKYC_SUCCESS"
 *       event of such a run sends {"transactionid": ""}.
 *       The host then closes the module (ekyc_stop); on_finished reports EKYC_FINISH_SUCCESS
 *       if the module leaves after it.
 *   "close" / "close": {"data": "EKyc Closing"} -> the text "true" ("\"true\"") makes the
 *       module leave its interface (on_finished, EKYC_FINISH_CLOSED); anything else keeps it.
 *       Asked on iOS when the applicant goes back from the first screen.
 *
 * Threads: ekyc_reply_*, ekyc_quit, ekyc_post, ekyc_last_error, ekyc_version and
 * ekyc_set_log_sink may
 * be called from any thread; every other ekyc_* call belongs on the thread of the
 * QGuiApplication (ekyc_start, ekyc_stop and ekyc_back refuse another thread). The handler, the
 * log sink and on_finished are called on that thread.
 *
 * Re-entrancy: from inside the handler, the log sink or on_finished the host may call any
 * ekyc_* function. ekyc_stop called there tears the module down once the callback has returned
 * (on the event loop); an ekyc_start in the same callback is refused until then.
 *
 * Strings: every const char* the module hands over (channel, method, args_json, a log line) is
 * valid only during that call; copy what is kept. ekyc_last_error() and ekyc_version() stay
 * valid as documented below. Strings the host passes in are copied before the call returns.
 *
 * Process: the module leaves the host's default QLocale, default QSslConfiguration, Qt message
 * handler and scene-graph backend as they are; it uses objects of its own. What stays global is
 * the one module at a time, the channel handler and the log sink, the models directory and the
 * request time-outs (all set through this header).
 */
#ifndef EKYC_EKYC_H
#define EKYC_EKYC_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ekyc_reply ekyc_reply;
typedef struct ekyc_module ekyc_module;

/* One channel call of the module. The strings are valid during this call only. `reply` is
 * answered once with one of the ekyc_reply_* calls, now or later, from any thread. */
typedef void (*ekyc_channel_handler)(void* user_data, const char* channel, const char* method,
                                     const char* args_json, ekyc_reply* reply);

/* Answers a call with a JSON value; returns 0, or -1 when result_json is not JSON (the call
 * then fails as an error reply). A reply answered already, or one whose module was stopped
 * (its caller has given up), is refused: -1 and the reason in ekyc_last_error(), nothing else
 * happens. The same holds for the two calls below. */
int ekyc_reply_result(ekyc_reply* reply, const char* result_json);
/* Answers a call with a host error; 0, or -1 as above. */
int ekyc_reply_error(ekyc_reply* reply, const char* code, const char* message);
/* Answers that the host has no such channel or method; 0, or -1 as above. */
int ekyc_reply_not_implemented(ekyc_reply* reply);

/* Registers the host's handler (NULL removes it). Call before ekyc_start. */
void ekyc_set_channel_handler(ekyc_channel_handler handler, void* user_data);

typedef enum ekyc_platform {
  EKYC_PLATFORM_DEFAULT = 0, /* the platform the module was built for */
  EKYC_PLATFORM_ANDROID = 1,
  EKYC_PLATFORM_IOS = 2,
  EKYC_PLATFORM_OTHER = 3
} ekyc_platform;

typedef enum ekyc_finish_reason {
  EKYC_FINISH_SUCCESS = 0, /* the account was opened and the host was told ("success") */
  EKYC_FINISH_CLOSED = 1,  /* the applicant left (back from the first screen, "close") */
  EKYC_FINISH_ERROR = 2    /* the module cannot go on (the host's window went away) */
} ekyc_finish_reason;

/* Fill with zeros, then set struct_size = sizeof(ekyc_start_options): a later module that
 * grows the struct reads only the fields a host was built with, and gives the rest defaults. */
typedef struct ekyc_start_options {
  unsigned struct_size;
  ekyc_platform platform;
  /* Logical size of the module's window when the module makes its own (0: 390 x 844). */
  int width;
  int height;
  /* Bottom system inset of the screen (home indicator) in logical pixels; 0 when none. */
  double bottom_inset;
  /* A QQuickWindow* of the host to show the module in; NULL: the module opens a window. */
  void* window;
  /* Called once when the module leaves its interface, with the reason. The host then calls
   * ekyc_stop (inside on_finished or later). */
  void (*on_finished)(void* user_data, ekyc_finish_reason reason);
  void* finished_user_data;
} ekyc_start_options;

/* Starts the module: needs a QGuiApplication on the calling thread, made after
 * QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts) (the contract page's web view
 * needs it; docs/embedding.md lists the rest). options may be NULL. Returns NULL, with the
 * reason in ekyc_last_error(), when there is no QGuiApplication on this thread, when a module
 * is already running (one at a time: ekyc_stop it first), when struct_size is not set, or when
 * the interface cannot be built. Each start is fresh: it asks the host for its configuration
 * again. */
ekyc_module* ekyc_start(const ekyc_start_options* options);

/* Why the last refused call of this thread failed ("" after a successful ekyc_start). Valid
 * until the next ekyc_* call of this thread. */
const char* ekyc_last_error(void);

/* For a host without a Qt application of its own: makes the application (with
 * Qt::AA_ShareOpenGLContexts; headless, or run as root, the web engine's settings too: see
 * docs/embedding.md), starts the module in its own window and runs until ekyc_quit or until
 * the module leaves (then 0). Returns the exit code, or -1 when the module cannot start or the
 * process has a QCoreApplication already. */
int ekyc_run(int argc, char** argv, const ekyc_start_options* options);
/* Ends the application's event loop with `code`, from any thread; the loop ends on its next
 * turn. Returns 0, or -1 when there is no application to end. */
int ekyc_quit(int code);

/* Runs fn(user_data) on the QGuiApplication's thread on a later turn of its event loop, from
 * any thread (a host's worker hands its result back this way). Returns 0, or -1 when no
 * application is known yet: the first call, or ekyc_start, comes from the application's
 * thread. fn runs outside the module's callbacks: an ekyc_stop there tears down at once. */
int ekyc_post(void (*fn)(void* user_data), void* user_data);

/* The QQuickWindow* that shows the module (for screenshots); NULL for a handle not running. */
void* ekyc_module_window(ekyc_module* module);

/* Tears the module down: its screens, controllers, workers and camera, the service token, the
 * configuration and every applicant value held in memory. Returns 0; a second call with the
 * same handle, NULL or any handle not running changes nothing and returns -1 with the reason
 * in ekyc_last_error(). Inside a callback the teardown waits for the callback's return; the
 * host gets no channel call and no on_finished of that module after ekyc_stop. */
int ekyc_stop(ekyc_module* module);

/* The system back key (Android) or Escape: does what the back arrow of the top screen does;
 * on the first screen that is the applicant leaving (asking the host on "close" on iOS).
 * Handled on the next turn of the event loop. Returns 0, or -1 for a handle not running. */
int ekyc_back(ekyc_module* module);

/* The folder with the three vision model files and their manifest.sha256 (names and shapes in
 * the package's share/doc/ekyc/models.md). Call before ekyc_start. Returns 0, or -1 for NULL or
 * an empty path. */
int ekyc_set_models_dir(const char* path);

typedef enum ekyc_log_level {
  EKYC_LOG_DEBUG = 0, /* request and reply bodies (development builds only) */
  EKYC_LOG_INFO = 1, /* the console lines: "EKYC ...", "SET-CONFIG", "API_REQUEST: ", "LOG_EVENT" */
  EKYC_LOG_WARNING = 2,
  EKYC_LOG_ERROR = 3
} ekyc_log_level;

/* Transfer time-outs of the module's requests, in milliseconds: a request (the contract page's
 * fetch included) is abandoned when no byte moves for this long; uploads of the card photos
 * and the liveness video get their own. A value <= 0 restores its default (30 000 and 90 000).
 * Applies to requests sent after the call. Returns 0. */
int ekyc_set_request_timeouts(int request_ms, int upload_ms);

/* Sends the module's log lines (UTF-8, personal data masked) to `sink` instead of standard
 * output; lines below `minimum` are dropped. NULL restores standard output. Each line is
 * valid during the call only. Qt's logging categories ekyc.api, ekyc.vision, ekyc.ui and ekyc
 * (QT_LOGGING_RULES, QLoggingCategory::setFilterRules) turn parts of the log off. */
typedef void (*ekyc_log_sink)(void* user_data, ekyc_log_level level, const char* line);
void ekyc_set_log_sink(ekyc_log_sink sink, void* user_data, ekyc_log_level minimum);

/* Development builds only (they return -1 in a release build): point an environment
 * ("dev", "pilot", "prod"; any other name is refused) at another base URL, trust an extra CA
 * file (PEM; a missing file or one without a certificate is refused), and write request and
 * reply bodies (masked) to the log. A refusal gives -1 and the reason in ekyc_last_error(). */
int ekyc_dev_set_base_url(const char* env, const char* base_url);
int ekyc_dev_set_extra_ca_file(const char* pem_path);
int ekyc_dev_set_log_bodies(int on);
/* Development builds only (-1 in a release build): every following ekyc_start opens the page
 * `route` (a page name of the module that needs no arguments, e.g. "EKycContract") over the
 * first screen once the host has answered "config": a headless check of one page, such as the
 * contract page's web engine. NULL or "" stops it; an unknown name is refused. */
int ekyc_dev_set_start_route(const char* route);

/* Version text of the module, e.g. "1.0.4"; valid for the life of the process. */
const char* ekyc_version(void);

#ifdef __cplusplus
}
#endif

#endif /* EKYC_EKYC_H */
