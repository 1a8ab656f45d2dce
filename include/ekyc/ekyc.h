/*
 * Public C entry of the onboarding module for native hosts.
 *
 * The host registers one channel handler, then starts the module inside its running Qt
 * application. The module calls the handler on the interface thread for each channel call
 * ("config", "event", "success", "close"); the host answers exactly once, now or later and from
 * any thread, with ekyc_reply_result, ekyc_reply_error or ekyc_reply_not_implemented.
 *
 * Values travel as JSON texts (UTF-8): the arguments of a call and the result of a reply are
 * each one JSON value ("null", "\"text\"", "{\"data\":\"...\"}").
 */
#ifndef EKYC_EKYC_H
#define EKYC_EKYC_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ekyc_reply ekyc_reply;
typedef struct ekyc_module ekyc_module;

/* One channel call of the module. `reply` stays valid until one of the ekyc_reply_* calls. */
typedef void (*ekyc_channel_handler)(void* user_data, const char* channel, const char* method,
                                     const char* args_json, ekyc_reply* reply);

/* Answers a call with a JSON value; returns 0, or -1 when result_json is not JSON (the call
 * then fails as an error reply). Frees `reply`. */
int ekyc_reply_result(ekyc_reply* reply, const char* result_json);
/* Answers a call with a host error. Frees `reply`. */
void ekyc_reply_error(ekyc_reply* reply, const char* code, const char* message);
/* Answers that the host has no such channel or method. Frees `reply`. */
void ekyc_reply_not_implemented(ekyc_reply* reply);

/* Registers the host's handler (NULL removes it). Call before ekyc_start. */
void ekyc_set_channel_handler(ekyc_channel_handler handler, void* user_data);

typedef enum ekyc_platform {
  EKYC_PLATFORM_DEFAULT = 0, /* the platform the module was built for */
  EKYC_PLATFORM_ANDROID = 1,
  EKYC_PLATFORM_IOS = 2,
  EKYC_PLATFORM_OTHER = 3
} ekyc_platform;

typedef struct ekyc_start_options {
  ekyc_platform platform;
  /* Logical size of the module's window when the module makes its own (0: 390 x 844). */
  int width;
  int height;
  /* Bottom system inset of the screen (home indicator) in logical pixels; 0 when none. */
  double bottom_inset;
  /* A QQuickWindow* of the host to show the module in; NULL: the module opens a window. */
  void* window;
  /* Called once when the module leaves its interface (host answered "close" with "true"). */
  void (*on_finished)(void* user_data);
  void* finished_user_data;
} ekyc_start_options;

/* Starts the module: needs a QGuiApplication on the calling thread. options may be NULL.
 * Returns NULL when the interface cannot be built. */
ekyc_module* ekyc_start(const ekyc_start_options* options);

/* For a host without a Qt application of its own: makes the application, starts the module
 * in its own window and runs until ekyc_quit or until the module leaves (then 0). Returns the
 * exit code, or -1 when the module cannot start. */
int ekyc_run(int argc, char** argv, const ekyc_start_options* options);
/* Ends ekyc_run's loop with `code` (from the interface thread, e.g. inside the handler). */
void ekyc_quit(int code);

/* The QQuickWindow* that shows the module (for screenshots). */
void* ekyc_module_window(ekyc_module* module);

/* Tears the interface down. */
void ekyc_stop(ekyc_module* module);

/* Development builds only (they return -1 in a release build): point an environment
 * ("dev", "pilot", "prod") at another base URL, and trust an extra CA file (PEM) for it. */
int ekyc_dev_set_base_url(const char* env, const char* base_url);
int ekyc_dev_set_extra_ca_file(const char* pem_path);

/* Version text of the module, e.g. "1.0.4". */
const char* ekyc_version(void);

#ifdef __cplusplus
}
#endif

#endif /* EKYC_EKYC_H */
