/* The host call-order fuzzer: a native host in C that drives the public entry in random orders
 * (start, stop, back, replies once, twice, late or from another thread, stops and starts from
 * inside every callback, quit from either thread) and checks each documented answer.
 *
 *   host_call_fuzz [--seed N] [--sequences M] [--only K]
 *
 * Each sequence K draws from its own generator, seeded from N and K, so that a failing or
 * crashing sequence replays alone with --seed N --only K. The seed is printed first. */
#define _POSIX_C_SOURCE 200809L
#include "ekyc/ekyc.h"

#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int host_fuzz_exec(void); /* the application's event loop (host_main.cpp) */

#define MAX_HELD 64
#define MAX_THREADS 64

/* ---- random choices ----------------------------------------------------------------------- */

static uint64_t g_rng;

static uint64_t next_random(void) { /* splitmix64 */
  uint64_t z = (g_rng += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
static int pick(int n) { return (int)(next_random() % (uint64_t)n); }
static int chance(int percent) { return pick(100) < percent; }

/* ---- what the host knows ------------------------------------------------------------------ */

typedef struct {
  ekyc_reply* reply;
  int answered;
  /* When a thread and the interface thread both answer: what each got (2 unset); at most one
   * of them may be taken. */
  int threadCode, mainCode;
} Held;

static struct {
  ekyc_module* live;
  ekyc_module* stale[8]; /* handles stopped in this sequence */
  int staleCount;
  Held held[MAX_HELD];
  int heldCount;
  pthread_t threads[MAX_THREADS];
  int threadCount;
  int stepsLeft;
  intptr_t chain; /* the steps posted since the loop last (re)started; older ones return */
  int sequenceDone;
  long failures;
  long calls, finishes, startsInCallback, stopsInCallback;
} g;

static unsigned long long g_seed;
static int g_sequence;

#define EXPECT(cond)                                                                         \
  do {                                                                                       \
    if (!(cond)) {                                                                           \
      fprintf(stderr, "sequence %d (seed %llu): expected %s at %s:%d; last error \"%s\"\n", \
              g_sequence, g_seed, #cond, __FILE__, __LINE__, ekyc_last_error());             \
      ++g.failures;                                                                          \
    }                                                                                        \
  } while (0)

static void forget_live(void) {
  if (!g.live) return;
  if (g.staleCount < 8) g.stale[g.staleCount++] = g.live;
  g.live = NULL;
}

static void stop_live(void) {
  if (!g.live) return;
  ekyc_module* m = g.live;
  forget_live(); /* first: the stop's own log lines may call back into the host */
  EXPECT(ekyc_stop(m) == 0);
  EXPECT(ekyc_stop(m) == -1); /* a second stop changes nothing */
}

/* ---- answers from another thread ---------------------------------------------------------- */

typedef struct {
  ekyc_reply* reply;
  int twice, quit; /* chosen on the interface thread: the generator is not shared */
  int* code;       /* where the first answer's result goes, or NULL */
} ThreadAnswer;

static long g_threadFailures; /* atomic */

static void* answer_on_thread(void* arg) {
  ThreadAnswer* a = (ThreadAnswer*)arg;
  /* -1 when the module stopped first: both are right. */
  const int code = ekyc_reply_result(a->reply, "\"false\"");
  if (a->code) __atomic_store_n(a->code, code, __ATOMIC_SEQ_CST);
  if (a->twice && ekyc_reply_error(a->reply, "E", "twice") != -1) {
    fprintf(stderr, "sequence %d (seed %llu): a second answer from a thread was taken\n",
            g_sequence, g_seed);
    __atomic_add_fetch(&g_threadFailures, 1, __ATOMIC_SEQ_CST);
  }
  if (a->quit && ekyc_quit(0) != 0) __atomic_add_fetch(&g_threadFailures, 1, __ATOMIC_SEQ_CST);
  free(a);
  return NULL;
}

static void answer_from_thread(ekyc_reply* reply, int twice, int* code) {
  if (g.threadCount >= MAX_THREADS) {
    const int result = ekyc_reply_not_implemented(reply);
    if (code) *code = result;
    return;
  }
  ThreadAnswer* a = (ThreadAnswer*)malloc(sizeof *a);
  a->reply = reply;
  a->twice = twice;
  a->code = code;
  a->quit = chance(25);
  if (pthread_create(&g.threads[g.threadCount], NULL, answer_on_thread, a) == 0)
    ++g.threadCount;
  else
    free(a);
}

static void join_threads(void) {
  for (int i = 0; i < g.threadCount; ++i) pthread_join(g.threads[i], NULL);
  g.threadCount = 0;
}

/* ---- the callbacks ------------------------------------------------------------------------ */

static void start_module(int inCallback);

/* Something a host may do inside any callback. */
static void inside_callback(void) {
  switch (pick(12)) {
    case 0:
      if (g.live) {
        ++g.stopsInCallback;
        stop_live();
      }
      break;
    case 1:
      ++g.startsInCallback;
      start_module(1);
      break;
    case 2:
      if (g.live) EXPECT(ekyc_back(g.live) == 0);
      break;
    case 3:
      if (g.staleCount) EXPECT(ekyc_stop(g.stale[pick(g.staleCount)]) == -1);
      break;
    case 4:
      if (chance(30)) EXPECT(ekyc_quit(0) == 0);
      break;
    default:
      break;
  }
}

static void answer(const char* channel, ekyc_reply* reply) {
  if (strcmp(channel, "config") == 0) {
    static const char* configs[] = {
        "\"{\\\"env\\\":\\\"pilot\\\",\\\"color\\\":\\\"#E10700\\\"}\"",
        "{\"env\":\"pilot\"}", /* the object itself: refused */
        "\"{env\"", "not json", "\"{\\\"partner_code\\\":12}\""};
    const int code = ekyc_reply_result(reply, configs[pick(5)]);
    EXPECT(code == 0 || code == -1);
  } else if (strcmp(channel, "close") == 0) {
    EXPECT(ekyc_reply_result(reply, chance(50) ? "\"true\"" : "\"false\"") == 0);
  } else {
    switch (pick(3)) {
      case 0:
        EXPECT(ekyc_reply_result(reply, "null") == 0);
        break;
      case 1:
        EXPECT(ekyc_reply_error(reply, "E1", "no") == 0);
        break;
      default:
        EXPECT(ekyc_reply_not_implemented(reply) == 0);
    }
  }
}

static void handler(void* user, const char* channel, const char* method, const char* args,
                    ekyc_reply* reply) {
  (void)user;
  ++g.calls;
  EXPECT(channel && method && args && reply);
  const int before = pick(2); /* the callback's own acts before or after answering */
  if (before) inside_callback();
  switch (pick(6)) {
    case 0:
      answer(channel, reply);
      break;
    case 1: /* answered twice */
      answer(channel, reply);
      EXPECT(ekyc_reply_result(reply, "null") == -1);
      EXPECT(ekyc_reply_not_implemented(reply) == -1);
      break;
    case 2:
    case 3: /* later, perhaps after its module stopped */
      if (g.heldCount < MAX_HELD) {
        g.held[g.heldCount].reply = reply;
        g.held[g.heldCount].answered = 0;
        g.held[g.heldCount].threadCode = g.held[g.heldCount].mainCode = 2;
        ++g.heldCount;
      } else {
        answer(channel, reply);
      }
      break;
    case 4:
      answer_from_thread(reply, chance(50), NULL);
      break;
    default: /* never answered: the module gives up on it at its stop */
      break;
  }
  if (!before) inside_callback();
}

static void finished(void* user, ekyc_finish_reason reason) {
  (void)user;
  ++g.finishes;
  EXPECT(reason == EKYC_FINISH_SUCCESS || reason == EKYC_FINISH_CLOSED ||
         reason == EKYC_FINISH_ERROR);
  inside_callback();
  if (g.live && chance(60)) stop_live(); /* as the header suggests, from inside */
}

static void log_sink(void* user, ekyc_log_level level, const char* line) {
  (void)user;
  EXPECT(line != NULL && level >= EKYC_LOG_DEBUG && level <= EKYC_LOG_ERROR);
  if (chance(3)) inside_callback();
}

/* ---- the steps ---------------------------------------------------------------------------- */

static void start_module(int inCallback) {
  ekyc_start_options o;
  memset(&o, 0, sizeof o);
  o.struct_size = sizeof o;
  o.platform = chance(50) ? EKYC_PLATFORM_IOS : EKYC_PLATFORM_ANDROID;
  o.width = 200;
  o.height = 400;
  o.on_finished = finished;
  const int hadLive = g.live != NULL;
  ekyc_module* m = ekyc_start(&o);
  if (!m) {
    /* Refused while one runs (or is starting, for a callback inside its start), and inside a
     * callback while the module stopped there is not torn down yet. */
    EXPECT(hadLive || inCallback);
    EXPECT(strstr(ekyc_last_error(), "already running") || strstr(ekyc_last_error(), "torn down"));
    return;
  }
  EXPECT(!hadLive);
  g.live = m;
}

static void answer_held(int twice) {
  if (!g.heldCount) return;
  Held* h = &g.held[pick(g.heldCount)];
  const int code = ekyc_reply_result(h->reply, "\"true\"");
  if (h->mainCode != 2) { /* a thread answers it too, perhaps still now */
    if (h->mainCode == 0) EXPECT(code == -1);
    if (code == 0 || h->mainCode == 3) h->mainCode = code;
  } else if (h->answered) {
    EXPECT(code == -1);
  }
  h->answered = 1;
  if (twice) EXPECT(ekyc_reply_error(h->reply, "E", "again") == -1);
}

static void step(void* user);

static void schedule_step(void) { EXPECT(ekyc_post(step, (void*)g.chain) == 0); }

static void step(void* user) {
  if ((intptr_t)user != g.chain) return; /* posted before the loop last ended */
  if (g.stepsLeft-- <= 0) {
    g.sequenceDone = 1;
    EXPECT(ekyc_quit(0) == 0);
    return;
  }
  switch (pick(14)) {
    case 0:
    case 1:
    case 2:
      start_module(0);
      break;
    case 3:
    case 4:
      stop_live();
      break;
    case 5:
      if (g.live) EXPECT(ekyc_back(g.live) == 0);
      break;
    case 6:
      if (g.staleCount) {
        EXPECT(ekyc_back(g.stale[pick(g.staleCount)]) == -1);
        EXPECT(ekyc_module_window(g.stale[pick(g.staleCount)]) == NULL);
      }
      EXPECT(ekyc_stop(NULL) == -1);
      EXPECT(ekyc_stop((ekyc_module*)(uintptr_t)0xdead0000u) == -1);
      break;
    case 7:
    case 8:
      answer_held(0);
      break;
    case 9:
      answer_held(1);
      break;
    case 10:
      if (g.heldCount) {
        Held* h = &g.held[pick(g.heldCount)];
        if (!h->answered) {
          h->answered = 1;
          h->mainCode = 3; /* no answer of its own yet */
          answer_from_thread(h->reply, chance(50), &h->threadCode);
        }
      }
      break;
    case 11:
      EXPECT(ekyc_quit(pick(3)) == 0);
      return; /* the driver goes on after the loop has ended */
    default:
      break; /* let the loop turn: replies and screens go on */
  }
  schedule_step();
}

/* ---- a crash names its sequence ----------------------------------------------------------- */

static char g_replay[160]; /* "crashed in sequence K: replay with --seed N --only K\n" */

static void note_replay(void) {
  snprintf(g_replay, sizeof g_replay,
           "host call-order fuzz: crashed in sequence %d: replay with --seed %llu --only %d\n",
           g_sequence, g_seed, g_sequence);
}

static void say_replay(void) {
  ssize_t ignored = write(2, g_replay, strlen(g_replay));
  (void)ignored;
}

static void on_crash(int sig) {
  say_replay();
  signal(sig, SIG_DFL);
  raise(sig);
}

/* AddressSanitizer's report ends the process without a signal: it calls this when present. */
void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

static void watch_crashes(void) {
  static const int signals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
  for (size_t i = 0; i < sizeof signals / sizeof signals[0]; ++i) signal(signals[i], on_crash);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(say_replay);
}

/* One sequence: random steps on the running loop, then everything ended and checked. */
static void run_sequence(unsigned long long seed, int k) {
  g_sequence = k;
  note_replay();
  g_rng = seed ^ (0xA24BAED4963EE407ull * (uint64_t)(k + 1));
  g.stepsLeft = 4 + pick(12);
  g.sequenceDone = 0;
  ekyc_set_channel_handler(handler, NULL);
  ekyc_set_log_sink(chance(70) ? log_sink : NULL, NULL, (ekyc_log_level)pick(4));
  while (!g.sequenceDone) {
    ++g.chain;
    schedule_step();
    host_fuzz_exec();
  }
  /* The end of a sequence: the module goes, every reply is answered or refused. */
  stop_live();
  join_threads();
  for (int i = 0; i < g.heldCount; ++i) {
    const Held* h = &g.held[i];
    EXPECT(!(h->threadCode == 0 && h->mainCode == 0)); /* never taken twice */
    const int code = ekyc_reply_error(h->reply, "E", "late");
    if (h->answered) EXPECT(code == -1);
  }
  g.heldCount = 0;
  for (int i = 0; i < g.staleCount; ++i) EXPECT(ekyc_stop(g.stale[i]) == -1);
  g.staleCount = 0;
  ekyc_set_log_sink(NULL, NULL, EKYC_LOG_DEBUG);
}

int host_fuzz_main(int argc, char** argv) {
  unsigned long long seed = (unsigned long long)time(NULL);
  const char* fromEnv = getenv("EKYC_FUZZ_SEED");
  if (fromEnv && *fromEnv) seed = strtoull(fromEnv, NULL, 10);
  int sequences = 2000, only = -1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcmp(argv[i], "--seed") == 0) seed = strtoull(argv[++i], NULL, 10);
    else if (strcmp(argv[i], "--sequences") == 0) sequences = atoi(argv[++i]);
    else if (strcmp(argv[i], "--only") == 0) only = atoi(argv[++i]);
  }
  g_seed = seed;
  watch_crashes();
  printf("host call-order fuzz: seed %llu, %d sequences (replay one: --seed %llu --only K)\n",
         seed, only >= 0 ? 1 : sequences, seed);
  fflush(stdout);
  for (int k = only >= 0 ? only : 0; k < (only >= 0 ? only + 1 : sequences); ++k)
    run_sequence(seed, k);
  ekyc_set_channel_handler(NULL, NULL);
  printf("sequences %d, channel calls %ld, finishes %ld, starts inside callbacks %ld, stops "
         "inside callbacks %ld, failed checks %ld\n",
         only >= 0 ? 1 : sequences, g.calls, g.finishes, g.startsInCallback, g.stopsInCallback,
         g.failures + g_threadFailures);
  return g.failures + g_threadFailures == 0 ? 0 : 1;
}
