// A thread pool over whole photos, shared by the benchmark peers.
//
// peer_pool_run() starts `jobs` threads (at least one, at most `count`); each
// takes the next unclaimed index from a shared counter and calls
// `work(index, worker, context)` until every index in [0, count) is taken.
// `worker` is the thread's number in [0, jobs), for per-thread state. Returns
// the number of calls that returned nonzero (failed photos).
#pragma once

#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

typedef int (*peer_work_fn)(int index, int worker, void *context);

typedef struct
{
    peer_work_fn work;
    void *context;
    int count;
    atomic_int next;
    atomic_int failures;
} peer_pool;

typedef struct
{
    peer_pool *pool;
    int worker;
} peer_pool_thread;

static void *peer_pool_loop(void *argument)
{
    peer_pool_thread *thread = argument;
    peer_pool *pool = thread->pool;
    for (;;) {
        int index = atomic_fetch_add(&pool->next, 1);
        if (index >= pool->count)
            break;
        if (pool->work(index, thread->worker, pool->context) != 0)
            atomic_fetch_add(&pool->failures, 1);
    }
    return NULL;
}

static inline int peer_pool_run(int count, int jobs, peer_work_fn work, void *context)
{
    if (jobs > count)
        jobs = count;
    if (jobs < 1)
        jobs = 1;
    peer_pool pool = {.work = work, .context = context, .count = count};
    atomic_init(&pool.next, 0);
    atomic_init(&pool.failures, 0);
    pthread_t *threads = calloc((size_t)jobs, sizeof *threads);
    peer_pool_thread *args = calloc((size_t)jobs, sizeof *args);
    int started = 0;
    for (int i = 0; i < jobs; ++i) {
        args[i] = (peer_pool_thread) {.pool = &pool, .worker = i};
        if (pthread_create(&threads[i], NULL, peer_pool_loop, &args[i]) != 0)
            break;
        ++started;
    }
    // With no thread at all the caller's thread does the work.
    if (started == 0) {
        args[0] = (peer_pool_thread) {.pool = &pool, .worker = 0};
        peer_pool_loop(&args[0]);
    }
    for (int i = 0; i < started; ++i)
        pthread_join(threads[i], NULL);
    free(threads);
    free(args);
    return atomic_load(&pool.failures);
}

// Parses a positive integer option value; exits with a message when it is not one.
static inline int peer_parse_positive(const char *option, const char *value)
{
    char *end = NULL;
    long number = value ? strtol(value, &end, 10) : 0;
    if (!value || *value == '\0' || *end != '\0' || number < 1 || number > 1000000) {
        fprintf(stderr, "%s needs a positive whole number, got \"%s\"\n", option, value ? value : "");
        exit(2);
    }
    return (int)number;
}

// Returns a newly allocated "folder/basename-of-path"; the caller frees it.
static inline char *peer_output_path(const char *folder, const char *path)
{
    const char *slash = strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    size_t size = strlen(folder) + 1 + strlen(name) + 1;
    char *result = malloc(size);
    snprintf(result, size, "%s/%s", folder, name);
    return result;
}

// True when writing `output` would overwrite `input` (same file through
// another name included): the peers never write over a source photo.
static inline int peer_is_same_file(const char *input, const char *output)
{
    struct stat in, out;
    if (stat(input, &in) != 0 || stat(output, &out) != 0)
        return 0;
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
