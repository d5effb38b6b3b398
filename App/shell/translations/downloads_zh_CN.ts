<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PlayCtrlBar</name>
    <message>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>stepnext</source>
        <translation>单帧</translation>
    </message>
    <message>
        <source>speedsub</source>
        <translation>减速</translation>
    </message>
    <message>
        <source>speedadd</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>save</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>1x</source>
        <translation>1x</translation>
    </message>
    <message>
        <source>1/16x</source>
        <translation>1/16x</translation>
    </message>
    <message>
        <source>1/8x</source>
        <translation>1/8x</translation>
    </message>
    <message>
        <source>1/4x</source>
        <translation>1/4x</translation>
    </message>
    <message>
        <source>1/2x</source>
        <translation>1/2x</translation>
    </message>
    <message>
        <source>2x</source>
        <translation>2x</translation>
    </message>
    <message>
        <source>4x</source>
        <translation>4x</translation>
    </message>
    <message>
        <source>8x</source>
        <translation>8x</translation>
    </message>
    <message>
        <source>16x</source>
        <translation>16x</translation>
    </message>
</context>
<context>
    <name>PlayFileVideoWidget</name>
    <message>
        <source>File is not exists!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>The file is not a recording this program can play!</source>
        <translation>此文件不是本程序可播放的录像！</translation>
    </message>
    <message>
        <source>Save video</source>
        <translation>保存录像</translation>
    </message>
</context>
<context>
    <name>LocalMediaFile</name>
    <message>
        <source>Please enter a valid file name!</source>
        <translation>请输入有效的文件名！</translation>
    </message>
    <message>
        <source>Can not save the file over itself!</source>
        <translation>不能将文件保存到其自身！</translation>
    </message>
</context>
<context>
    <name>VideoDisplayWidget</name>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>DownloadProgressDialog</name>
    <message>
        <source>Please wait...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Saveas: %1</source>
        <translation>另存为：%1</translation>
    </message>
</context>
<context>
    <name>WorkThread</name>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>无法读取文件 %1：
%2。</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>无法写入文件 %1：
%2。</translation>
    </message>
</context>
<context>
    <name>DownloadDetailWidget</name>
    <message>
        <source>Download Progress:</source>
        <translation>下载进度：</translation>
    </message>
    <message>
        <source>Start All</source>
        <translation>全部开始</translation>
    </message>
    <message>
        <source>Cancel All</source>
        <translation>全部取消</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>全部停止</translation>
    </message>
    <message>
        <source>Delete all download task,really?</source>
        <translation>确定删除全部下载任务吗？</translation>
    </message>
    <message>
        <source>Delete this download task,really?</source>
        <translation>确定删除此下载任务吗？</translation>
    </message>
</context>
<context>
    <name>DownOperatorWidget</name>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>FinishedOperatorWidget</name>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>DownloadFinishedWidget</name>
    <message>
        <source>Complete Downloaded</source>
        <translation>已完成下载</translation>
    </message>
    <message>
        <source>Clean All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>downloaded %1</source>
        <translation>已下载 %1</translation>
    </message>
    <message>
        <source>channel not exists!</source>
        <translation>通道不存在！</translation>
    </message>
    <message>
        <source>Can not find this file</source>
        <translation>找不到此文件</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>已下载</translation>
    </message>
    <message>
        <source>Break off</source>
        <translation>已中断</translation>
    </message>
    <message>
        <source>File is not exists!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>Delete this record,really?</source>
        <translation>确定删除此记录吗？</translation>
    </message>
    <message>
        <source>Are you sure to delete?</source>
        <translation>确定删除吗？</translation>
    </message>
</context>
<context>
    <name>VideoDownloadWidget</name>
    <message>
        <source>downloading</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>downloaded</source>
        <translation>已下载</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>user %1 add new download(%2) task!</source>
        <translation>用户 %1 添加了新的下载(%2)任务！</translation>
    </message>
</context>
<context>
    <name>KeepOperatorWidget</name>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>VideoKeepToWidget</name>
    <message>
        <source>complete downloaded</source>
        <translation>已完成下载</translation>
    </message>
    <message>
        <source>clean all</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>total %1</source>
        <translation>共 %1</translation>
    </message>
    <message>
        <source>Are you sure to delete?</source>
        <translation>确定删除吗？</translation>
    </message>
    <message>
        <source>Delete this record,really?</source>
        <translation>确定删除此记录吗？</translation>
    </message>
    <message>
        <source>File is not exists!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>File is not a video!</source>
        <translation>文件不是录像！</translation>
    </message>
</context>
<context>
    <name>PlaybackWidget</name>
    <message>
        <source>Can't download P2P records!</source>
        <translation>不能下载P2P录像！</translation>
    </message>
    <message>
        <source>Channel has no records!</source>
        <translation>通道没有录像！</translation>
    </message>
    <message>
        <source>Cut record success</source>
        <translation>剪切录像成功</translation>
    </message>
    <message>
        <source>Please select a mark at first!</source>
        <translation>请先选择一个标记！</translation>
    </message>
</context>
<context>
    <name>LocalInfoWidget</name>
    <message>
        <source>Save video</source>
        <translation>保存录像</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>保存图片</translation>
    </message>
</context>
</TS>
